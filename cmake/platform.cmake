# zenthara_platform_library(NAME SOURCES... [LIBS ...]): one platform substitute layer, linked by the client.
function(zenthara_platform_library name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${arg_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${arg_LIBS})
  set_property(GLOBAL APPEND PROPERTY ZENTHARA_PLATFORM_LIBS ${name})
endfunction()
