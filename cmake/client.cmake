# The client: every subsystem folder compiles into one static library, so tests link the real code;
# the executable adds only the entry point.
set(ZENTHARA_SUBSYSTEMS core net graphics scene ui game gamewindows audio app)

# The wire code (session cipher and frame) is pure code that the test server speaks too: one library, linked
# by the client's library and by the test server's.
set(zwire_sources ${CMAKE_SOURCE_DIR}/net/session_cipher.cpp ${CMAKE_SOURCE_DIR}/net/wire_frame.cpp)
add_library(zwire STATIC ${zwire_sources})
target_include_directories(zwire PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(zwire PUBLIC OpenSSL::Crypto)

set(zclient_sources "")
foreach(folder IN LISTS ZENTHARA_SUBSYSTEMS)
  file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  list(APPEND zclient_sources ${folder_sources})
endforeach()
list(FILTER zclient_sources EXCLUDE REGEX "/app/main\\.cpp$")
list(REMOVE_ITEM zclient_sources ${zwire_sources})

add_library(zclient STATIC ${zclient_sources})
target_include_directories(zclient PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
get_property(platform_libs GLOBAL PROPERTY ZENTHARA_PLATFORM_LIBS)
target_link_libraries(zclient PUBLIC
  zwire ${platform_libs}
  Threads::Threads SDL2::SDL2 ZLIB::ZLIB JPEG::JPEG Freetype::Freetype OpenSSL::Crypto LibXml2::LibXml2
  Boost::headers PkgConfig::VORBISFILE PkgConfig::ODE PkgConfig::UNWIND ${CMAKE_DL_LIBS})

add_executable(zenthara ${CMAKE_SOURCE_DIR}/app/main.cpp)
target_link_libraries(zenthara PRIVATE zclient)
