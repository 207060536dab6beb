# The client: every subsystem folder compiles into one static library, so tests link the real code;
# the executable adds only the entry point.
set(ZENTHARA_SUBSYSTEMS core net graphics scene ui game gamewindows audio)

set(zclient_sources "")
foreach(folder IN LISTS ZENTHARA_SUBSYSTEMS)
  file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  list(APPEND zclient_sources ${folder_sources})
endforeach()
list(FILTER zclient_sources EXCLUDE REGEX "/core/main\\.cpp$")

add_library(zclient STATIC ${zclient_sources})
target_include_directories(zclient PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
get_property(platform_libs GLOBAL PROPERTY ZENTHARA_PLATFORM_LIBS)
target_link_libraries(zclient PUBLIC
  ${platform_libs}
  Threads::Threads SDL2::SDL2 ZLIB::ZLIB JPEG::JPEG Freetype::Freetype OpenSSL::Crypto LibXml2::LibXml2
  Boost::headers PkgConfig::VORBISFILE PkgConfig::ODE PkgConfig::UNWIND ${CMAKE_DL_LIBS})

add_executable(zenthara ${CMAKE_SOURCE_DIR}/core/main.cpp)
target_link_libraries(zenthara PRIVATE zclient)
