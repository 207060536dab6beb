# Warnings and text encoding for every target of the project. The build has no warnings, and keeps none.
add_compile_options(-Wall -Wextra -Wshadow -Wnon-virtual-dtor -Werror)
# Every file compiles as threaded code alike (some libraries' flags bring -pthread), so one precompiled header
# serves them all.
add_compile_options(-pthread)
# Narrow literals are Windows-1254 bytes, like the data files and the wire.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-finput-charset=UTF-8 -fexec-charset=CP1254)
  if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 reports std::string's own copies as out of bounds where inlining meets them (its bug 105651); the
    # sanitizer builds check the bounds for real.
    add_compile_options(-Wno-array-bounds -Wno-stringop-overflow -Wno-restrict)
  endif()
elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # Clang has no other execution character set than UTF-8: its compiles go through a launcher that writes
  # the literals of each translation unit as escapes of the same bytes.
  set(launcher ${CMAKE_BINARY_DIR}/zenthara-literals)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -O2 -o ${launcher}
                          ${CMAKE_SOURCE_DIR}/cmake/literal_launcher.cpp
                  RESULT_VARIABLE built)
  if(NOT built EQUAL 0)
    message(FATAL_ERROR "The literal launcher (cmake/literal_launcher.cpp) does not build")
  endif()
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

# lld links the large test programs several times faster than the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld ZENTHARA_HAS_LLD)
if(ZENTHARA_HAS_LLD)
  add_link_options(-fuse-ld=lld)
endif()

if(ZENTHARA_SANITIZE)
  # gcc leaves float-to-int overflow out of "undefined"; data files can hold any float.
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

if(ZENTHARA_TSAN)
  if(ZENTHARA_SANITIZE)
    message(FATAL_ERROR "ZENTHARA_TSAN and ZENTHARA_SANITIZE cannot be combined")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(ZENTHARA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZENTHARA_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# add_subdirectory for every child folder of DIR that has a CMakeLists.txt, in name order.
function(zenthara_add_subdirectories dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir}
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# Precompiled headers of the heavy outside headers nearly every file includes (the signals of the platform
# object, the test framework). One target of a kind makes them and the others of its kind reuse them, so a
# build tree holds two, not one per program. The clang builds' literal launcher preprocesses every file
# itself, so they go without.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  option(ZENTHARA_PCH "Precompile the heavy outside headers" ON)
else()
  set(ZENTHARA_PCH OFF)
endif()
set(ZENTHARA_PCH_HEADERS <boost/signals2.hpp> <algorithm> <cstdint> <cstring> <functional> <map> <memory>
    <string> <vector>)

# zenthara_precompile(TARGET DONOR [HEADERS...]): the target reuses the precompiled headers of DONOR; the
# donor itself (TARGET equal to DONOR) makes them of the common headers and the given ones.
function(zenthara_precompile target donor)
  if(NOT ZENTHARA_PCH)
    return()
  endif()
  if(target STREQUAL donor)
    target_precompile_headers(${target} PRIVATE ${ZENTHARA_PCH_HEADERS} ${ARGN})
  else()
    target_precompile_headers(${target} REUSE_FROM ${donor})
  endif()
endfunction()
