# Shared build rules. Each folder's CMakeLists.txt names its targets with
# kv_library / kv_tests; sources are picked up by glob so that adding a file
# never needs a build-file edit.

# A braced record that leaves its trailing members out gives them their
# default member initializers: the house writes test tables that way.
set(KV_COMMON_FLAGS -Wall -Wextra -Wno-missing-field-initializers -finput-charset=UTF-8 -fexec-charset=CP932)
# GCC 12 at -O2 takes the copies and frees that libstdc++'s strings and
# vectors inline for overlaps, overflows and frees of what is not on the
# heap (its bugs 105329, 105651, 106199 and others): in the optimised builds
# these warnings are noise. The CI build, which CI builds with -Werror,
# keeps them all.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13 AND NOT KV_CI)
  list(APPEND KV_COMMON_FLAGS -Wno-restrict -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread
       -Wno-free-nonheap-object)
endif()

# The AFL++ build of the fuzz entries (scripts/fuzz): GCC instruments every
# basic block of everything for coverage; kvaflcov (fuzz/afl_coverage.cpp and
# AFL++'s runtime) takes the calls and is linked into every library and program.
option(KV_FUZZ_AFL "With KV_FUZZ: build the fuzz entries as AFL++ targets" OFF)
if(KV_FUZZ AND KV_FUZZ_AFL)
  find_file(KV_AFL_RUNTIME afl-compiler-rt.o PATHS /usr/lib/afl /usr/local/lib/afl NO_DEFAULT_PATH)
  find_file(KV_AFL_DRIVER libAFLDriver.a PATHS /usr/lib/afl /usr/local/lib/afl NO_DEFAULT_PATH)
  if(NOT KV_AFL_RUNTIME OR NOT KV_AFL_DRIVER)
    message(FATAL_ERROR "KV_FUZZ_AFL needs AFL++ (Debian package afl++): afl-compiler-rt.o, libAFLDriver.a")
  endif()
  add_library(kvaflcov SHARED ${CMAKE_SOURCE_DIR}/fuzz/afl_coverage.cpp ${KV_AFL_RUNTIME})
  add_compile_options(-fsanitize-coverage=trace-pc)
  link_libraries(kvaflcov)
endif()

if(KV_CI)
  set(CMAKE_BUILD_TYPE "CI" CACHE STRING "" FORCE)
  set(CMAKE_CXX_FLAGS_CI "-O1 -g0")
  set(CMAKE_C_FLAGS_CI "-O1 -g0")
  # CI builds warning-free: a new warning fails the run. The coverage build
  # of scripts/fuzz instruments other code paths and keeps going.
  if(NOT KV_FUZZ_AFL)
    list(APPEND KV_COMMON_FLAGS -Werror)
  endif()
elseif(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE "RelWithDebInfo" CACHE STRING "" FORCE)
endif()

function(kv_subdir dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endfunction()

# kv_library(<target> SHARED|STATIC [OUTPUT_NAME name] [LINK libs...])
# Sources: src/**/*.cpp|*.c of the calling folder; public headers: include/.
function(kv_library target kind)
  cmake_parse_arguments(KV "" "OUTPUT_NAME" "LINK;PRIVATE_LINK" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/*.c)
  if(NOT srcs)
    return()  # a folder whose first sources have not landed yet
  endif()
  add_library(${target} ${kind} ${srcs})
  target_include_directories(${target}
    PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
    PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_compile_options(${target} PRIVATE ${KV_COMMON_FLAGS})
  if(KV_OUTPUT_NAME)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${KV_OUTPUT_NAME})
  endif()
  if(KV_LINK)
    target_link_libraries(${target} PUBLIC ${KV_LINK})
  endif()
  if(KV_PRIVATE_LINK)
    target_link_libraries(${target} PRIVATE ${KV_PRIVATE_LINK})
  endif()
  if(kind STREQUAL "SHARED")
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# kv_api(<folder> <name>): the provider-owned table of a subsystem, the
# static library <name>_api from <folder>/api/*.cpp with <folder>/include as
# its public headers, depending on the base library only, so that any
# library may link it and call the subsystem through it.
function(kv_api folder name)
  file(GLOB srcs CONFIGURE_DEPENDS ${folder}/api/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_library(${name}_api STATIC ${srcs})
  target_include_directories(${name}_api PUBLIC ${folder}/include)
  target_compile_options(${name}_api PRIVATE ${KV_COMMON_FLAGS})
  target_link_libraries(${name}_api PUBLIC hlwaz)
endfunction()

# kv_test_pch(): the program whose precompiled header the test programs
# reuse, built with their flags (a program, so -fPIE as theirs).
function(kv_test_pch)
  if(TARGET kv_test_pch)
    return()
  endif()
  set(src ${CMAKE_BINARY_DIR}/kv_test_pch.cpp)
  if(NOT EXISTS ${src})
    file(WRITE ${src} "int main() { return 0; }\n")
  endif()
  add_executable(kv_test_pch ${src})
  target_link_libraries(kv_test_pch PRIVATE GTest::gtest)
  target_compile_options(kv_test_pch PRIVATE ${KV_COMMON_FLAGS})
  target_precompile_headers(kv_test_pch PRIVATE
    <gtest/gtest.h> <string> <vector> <cstring> <cstdint>)
endfunction()

# kv_tests(<target> LINK libs... [DIR subdir] [NO_UNITY])
# One GoogleTest executable from tests/**/*.cpp of the calling folder.
# Tests find their fixtures through KV_TEST_DATA (the folder's tests/data).
function(kv_tests target)
  if(NOT KV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(KV "NO_UNITY" "DIR" "LINK" ${ARGN})
  if(NOT KV_DIR)
    set(KV_DIR tests)
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${KV_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  foreach(lib ${KV_LINK})
    if(NOT TARGET ${lib})
      return()
    endif()
  endforeach()
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${KV_LINK} GTest::gtest GTest::gmock kvtest_main)
  # GCC 12 takes the strings that tests join with operator+ for writes out of
  # bounds (its bugs 105329 and 105651): not a fault of the tests.
  target_compile_options(${target} PRIVATE ${KV_COMMON_FLAGS} -Wno-array-bounds -Wno-stringop-overflow
                                           -Wno-stringop-overread)
  target_compile_definitions(${target} PRIVATE
    KV_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/${KV_DIR}/data")
  kv_test_pch()
  # One header image for every test program: each of its own would be
  # ~80 MB, more disk than a CI machine has for all of them.
  target_precompile_headers(${target} REUSE_FROM kv_test_pch)
  if(KV_CI AND NOT KV_NO_UNITY)
    # Test code is most of the build: CI compiles it in batches. A test
    # program whose files reuse names at file scope says NO_UNITY.
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # A batch includes each test source as a header would be: a fixture in
    # the source's own unnamed namespace is no fault there.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
endfunction()

# kv_bench(<target> source... LINK libs...): a Google Benchmark program, built not run by CI.
function(kv_bench target)
  if(NOT KV_BUILD_BENCH)
    return()
  endif()
  cmake_parse_arguments(KV "" "" "LINK" ${ARGN})
  add_executable(${target} ${KV_UNPARSED_ARGUMENTS})
  target_link_libraries(${target} PRIVATE ${KV_LINK} benchmark::benchmark benchmark::benchmark_main)
  target_compile_options(${target} PRIVATE ${KV_COMMON_FLAGS})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/bench/include)
endfunction()

# kv_library_reset(<target> <name>): the library's one reset routine
# (KV_LIBRARY_RESET(name, ...) in its sources) is linked into every program
# that links the library, so that kv::resetLibraries() reaches it.
function(kv_library_reset target name)
  if(TARGET ${target})
    target_link_options(${target} INTERFACE "LINKER:--undefined=kvLibraryReset_${name}")
  endif()
endfunction()
