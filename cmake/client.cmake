# The client: one static library per subsystem, each linked only to the layers below it (the table of
# DESIGN.md), and an include check that fails the build on an include that reaches up. Each library defines
# its own globals and its part in their reset (one file each, marked with their place in
# core/construction_order.h), and reads the layers above only through the hooks and views it declares, which
# the program (app/) installs; each links into a program with only the libraries below it
# (tests/layers/). The executable adds only the entry point.

# The wire code (session cipher and frame) and the agreements both sides share (net/server_agreements.h) are
# pure code that the test server speaks too: one library, linked by the client's network layer and by the
# test server.
set(zwire_sources ${CMAKE_SOURCE_DIR}/net/session_cipher.cpp ${CMAKE_SOURCE_DIR}/net/wire_frame.cpp
  ${CMAKE_SOURCE_DIR}/net/server_agreements.cpp)
add_library(zwire STATIC ${zwire_sources})
target_include_directories(zwire PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(zwire PUBLIC OpenSSL::Crypto)

# The folders each subsystem folder may include, beside its own and platform/.
set(zcore_allows "")
set(zgraphics_allows core)
set(znet_allows core)
set(zaudio_allows core)
set(zscene_allows graphics audio core)
set(zui_allows scene graphics audio core)
set(zgamewindows_allows ui scene graphics audio net core)
set(zgame_allows gamewindows ui scene graphics audio net core)

# zenthara_subsystem(NAME FOLDER LIBS ...): the folder's sources (all of them, recursively) as one library.
function(zenthara_subsystem name folder)
  cmake_parse_arguments(arg "" "" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  if(arg_EXCLUDE)
    list(REMOVE_ITEM sources ${arg_EXCLUDE})
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${arg_LIBS})
  zenthara_precompile(${name} zcore)
  if(DEFINED ${name}_allows)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/include_checks/${name}.stamp)
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} "-DALLOWED=${${name}_allows};platform;${folder}"
              -DROOT=${CMAKE_SOURCE_DIR} -DSTAMP=${stamp} -P ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake
      DEPENDS ${sources} ${headers} ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake
      COMMENT "Checking the includes of ${folder}/"
      VERBATIM)
    add_custom_target(${name}_includes DEPENDS ${stamp})
    add_dependencies(${name} ${name}_includes)
  endif()
endfunction()

# The platform substitutes include only each other.
set(platform_stamp ${CMAKE_CURRENT_BINARY_DIR}/include_checks/platform.stamp)
file(GLOB_RECURSE platform_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/*.cpp ${CMAKE_SOURCE_DIR}/platform/*.h)
add_custom_command(OUTPUT ${platform_stamp}
  COMMAND ${CMAKE_COMMAND} -DFOLDER=platform -DALLOWED=platform -DROOT=${CMAKE_SOURCE_DIR} -DSTAMP=${platform_stamp}
          -P ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake
  DEPENDS ${platform_files} ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake
  COMMENT "Checking the includes of platform/"
  VERBATIM)
add_custom_target(zplatform_includes ALL DEPENDS ${platform_stamp})

zenthara_subsystem(zcore core LIBS
  zplatform_files zplatform_system zplatform_window
  Threads::Threads ZLIB::ZLIB LibXml2::LibXml2 Boost::headers PkgConfig::UNWIND ${CMAKE_DL_LIBS})
zenthara_subsystem(zgraphics graphics LIBS zcore zplatform_d3d9 zplatform_d3dx Freetype::Freetype JPEG::JPEG)
zenthara_subsystem(znet net EXCLUDE ${zwire_sources} LIBS zcore zwire OpenSSL::Crypto)
zenthara_subsystem(zaudio audio LIBS zcore zplatform_dsound PkgConfig::VORBISFILE)
zenthara_subsystem(zscene scene LIBS zgraphics zaudio PkgConfig::ODE)
zenthara_subsystem(zui ui LIBS zscene zplatform_dinput)
zenthara_subsystem(zgamewindows gamewindows LIBS zui znet)
zenthara_subsystem(zgame game LIBS zgamewindows)
# Inside the game the protocol (codes, size rules, the body reader) sits below the handlers that bind to it.
set(protocol_stamp ${CMAKE_CURRENT_BINARY_DIR}/include_checks/game_protocol.stamp)
file(GLOB_RECURSE protocol_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/game/protocol/*.cpp
  ${CMAKE_SOURCE_DIR}/game/protocol/*.h)
add_custom_command(OUTPUT ${protocol_stamp}
  COMMAND ${CMAKE_COMMAND} -DFOLDER=game/protocol "-DALLOWED=game/protocol;net;core;platform"
          -DROOT=${CMAKE_SOURCE_DIR} -DSTAMP=${protocol_stamp} -P ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake
  DEPENDS ${protocol_files} ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake
  COMMENT "Checking the includes of game/protocol/"
  VERBATIM)
add_custom_target(zgame_protocol_includes DEPENDS ${protocol_stamp})
add_dependencies(zgame zgame_protocol_includes)
zenthara_subsystem(zapp app EXCLUDE ${CMAKE_SOURCE_DIR}/app/main.cpp LIBS zgame zplatform_browser SDL2::SDL2)

# What the program, the tools, the benchmarks and the tests of the game link: the whole client. Every object
# of the program is kept, so the hooks and views go in at start in any program that links it, whether or not
# it names one of the program's own objects.
add_library(zclient INTERFACE)
target_link_libraries(zclient INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,zapp>")

add_executable(zenthara ${CMAKE_SOURCE_DIR}/app/main.cpp)
target_link_libraries(zenthara PRIVATE zclient)
