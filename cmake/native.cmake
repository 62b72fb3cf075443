# Native build: portable engine logic, the package writer, the tools built on
# it, the native unit tests; then the Windows build as a sub-build.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
find_package(BZip2 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(GTest REQUIRED)
include(GoogleTest)
include(ExternalProject)

option(ORVEX_SANITIZE "Build the native tests with AddressSanitizer and UBSan" ON)
set(ORVEX_CHECK_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)

set(ORVEX_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# A native library, made twice: plain for the tools and `_checked`
# (AddressSanitizer, UBSan) for the unit tests. ROOTS are the include roots
# it and its users see; USES (public) and USES_PRIVATE name other Orvex
# libraries, each linked in the same variant; LINKS names outside ones.
function(orvex_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "ROOTS;SOURCES;USES;USES_PRIVATE;LINKS")
  list(TRANSFORM arg_ROOTS PREPEND ${PROJECT_SOURCE_DIR}/)
  foreach(variant "" "_checked")
    set(lib ${name}${variant})
    add_library(${lib} STATIC ${arg_SOURCES})
    target_include_directories(${lib} PUBLIC ${arg_ROOTS})
    target_compile_options(${lib} PRIVATE ${ORVEX_WARNINGS})
    list(TRANSFORM arg_USES APPEND "${variant}" OUTPUT_VARIABLE uses)
    list(TRANSFORM arg_USES_PRIVATE APPEND "${variant}" OUTPUT_VARIABLE uses_private)
    target_link_libraries(${lib} PUBLIC ${uses} ${arg_LINKS} PRIVATE ${uses_private})
    if(variant AND ORVEX_SANITIZE)
      target_compile_options(${lib} PUBLIC ${ORVEX_CHECK_FLAGS})
      target_link_options(${lib} PUBLIC ${ORVEX_CHECK_FLAGS})
    endif()
  endforeach()
endfunction()

# The engine's portable code sees the format headers and the engine alone;
# the writer sees the format headers and its own writer/ folder.
# The LZMA SDK's decoder and x86 converter, from the source package the
# engine's are built from: the engine's readers decode with it, the writer
# converts x86 code with it.
include(cmake/lzma.cmake)
foreach(variant "" "_checked")
  add_library(orvex_lzma_sdk${variant} STATIC ${ORVEX_LZMA_SOURCES})
  target_include_directories(orvex_lzma_sdk${variant} PUBLIC ${ORVEX_LZMA_INCLUDE})
  target_compile_options(orvex_lzma_sdk${variant} PRIVATE -w)
  if(variant AND ORVEX_SANITIZE)
    target_compile_options(orvex_lzma_sdk${variant} PUBLIC ${ORVEX_CHECK_FLAGS})
    target_link_options(orvex_lzma_sdk${variant} PUBLIC ${ORVEX_CHECK_FLAGS})
  endif()
endforeach()
pkg_check_modules(LIBLZMA REQUIRED IMPORTED_TARGET liblzma)
orvex_library(orvex_portable ROOTS include src SOURCES ${ORVEX_PORTABLE_SOURCES}
              USES_PRIVATE orvex_lzma_sdk LINKS ZLIB::ZLIB BZip2::BZip2)
orvex_library(orvex_writer ROOTS include builder SOURCES ${ORVEX_WRITER_SOURCES}
              USES_PRIVATE orvex_lzma_sdk
              LINKS PkgConfig::LIBDEFLATE BZip2::BZip2 ZLIB::ZLIB PkgConfig::LIBLZMA)

# The uninstaller's portable part, beside the engine's it builds on.
orvex_library(orvex_uninstaller_portable ROOTS include src . SOURCES ${ORVEX_UNINSTALLER_PORTABLE_SOURCES}
              USES orvex_portable)

# The builder: a library (shared with its tests) and the command. It writes
# with the writer and reads packages back (inspect, verify, extract) with
# the engine's portable readers, which stay out of its users' include path.
pkg_check_modules(SPNG REQUIRED IMPORTED_TARGET spng)
find_package(tomlplusplus REQUIRED)
find_package(CLI11 REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(Threads REQUIRED)
orvex_library(orvex_builder ROOTS include builder
              SOURCES ${ORVEX_BUILDER_SOURCES} ${ORVEX_BUILDER_POSIX_SOURCES}
              USES orvex_writer USES_PRIVATE orvex_portable
              LINKS tomlplusplus::tomlplusplus PkgConfig::SPNG CLI11::CLI11
                    nlohmann_json::nlohmann_json Threads::Threads)
# `try` runs setups under Wine: Linux only, in a library of its own.
orvex_library(orvex_try ROOTS include builder SOURCES ${ORVEX_TRY_SOURCES}
              USES orvex_builder USES_PRIVATE orvex_portable
              LINKS CLI11::CLI11 nlohmann_json::nlohmann_json Threads::Threads)
add_executable(orvex-build builder/cli/main.cpp)
target_compile_options(orvex-build PRIVATE ${ORVEX_WARNINGS})
target_link_libraries(orvex-build PRIVATE orvex_builder orvex_try)

include(cmake/install.cmake)

# The generator of the packages the Windows tests load.
file(GLOB ORVEX_TEST_PACKAGE_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/packages/*.cpp)
add_executable(orvex-test-packages ${ORVEX_TEST_PACKAGE_SOURCES})
target_include_directories(orvex-test-packages PRIVATE ${PROJECT_SOURCE_DIR}/tests/packages)
target_link_libraries(orvex-test-packages PRIVATE orvex_writer)
add_executable(orvex-bench-package bench/bench_package.cpp)
target_link_libraries(orvex-bench-package PRIVATE orvex_writer)

file(GLOB ORVEX_NATIVE_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/native/*.cpp)
add_executable(orvex-native-tests ${ORVEX_NATIVE_TESTS})
# The tests reach the engine's portable code and the builder's parts.
target_link_libraries(orvex-native-tests PRIVATE orvex_builder_checked orvex_try_checked orvex_portable_checked
                      orvex_uninstaller_portable_checked GTest::gtest_main)
target_compile_options(orvex-native-tests PRIVATE ${ORVEX_WARNINGS})
target_compile_definitions(orvex-native-tests PRIVATE ORVEX_BUILD_PROGRAM="$<TARGET_FILE:orvex-build>"
                           ORVEX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  ORVEX_CERTIFICATE_SCRIPT="${PROJECT_SOURCE_DIR}/tests/support/make-certificate.sh")
add_dependencies(orvex-native-tests orvex-build)
gtest_discover_tests(orvex-native-tests TEST_PREFIX "native." DISCOVERY_TIMEOUT 30)

# orvex-build try end to end: each test runs setups in throwaway Wine
# prefixes and displays of its own, made from one template in the build
# tree's cache (the first run makes it).
file(GLOB ORVEX_TRY_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/try/*.cpp)
add_executable(orvex-try-tests ${ORVEX_TRY_TESTS})
target_link_libraries(orvex-try-tests PRIVATE nlohmann_json::nlohmann_json GTest::gtest_main)
target_compile_options(orvex-try-tests PRIVATE ${ORVEX_WARNINGS})
target_compile_definitions(orvex-try-tests PRIVATE ORVEX_BUILD_PROGRAM="$<TARGET_FILE:orvex-build>"
                           ORVEX_BINARY_DIR="${CMAKE_BINARY_DIR}")
gtest_discover_tests(orvex-try-tests TEST_PREFIX "try." DISCOVERY_TIMEOUT 30
                     PROPERTIES TIMEOUT 300 ENVIRONMENT "XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/try-cache")

# The Windows build: engine, Windows tests, harness.
ExternalProject_Add(windows
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/windows
  CMAKE_GENERATOR ${CMAKE_GENERATOR}
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-i686.cmake
             -DCMAKE_BUILD_TYPE=MinSizeRel
             -DORVEX_TEST_PACKAGE_TOOL=$<TARGET_FILE:orvex-test-packages>
             -DORVEX_BUILD_TOOL=$<TARGET_FILE:orvex-build>
             -DORVEX_DEPS_DIR=${CMAKE_BINARY_DIR}/_deps
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD ON
  DEPENDS orvex-test-packages orvex-build)
add_dependencies(orvex-try-tests windows orvex-build)

# One ctest run covers both builds.
file(WRITE ${CMAKE_BINARY_DIR}/windows-tests.cmake "subdirs(\"${CMAKE_BINARY_DIR}/windows\")\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_BINARY_DIR}/windows-tests.cmake)

# libFuzzer targets of the portable parsers, where clang offers
# -fsanitize=fuzzer (the native build may use another compiler). ctest runs
# each for a fixed number of inputs with a fixed seed; run them by hand for
# longer:  build/orvex-fuzz-<name> -max_total_time=60
find_program(ORVEX_CLANGXX clang++)
if(ORVEX_CLANGXX)
  set(probe ${CMAKE_BINARY_DIR}/fuzzer-probe.cpp)
  file(WRITE ${probe} "extern \"C\" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n")
  execute_process(COMMAND ${ORVEX_CLANGXX} -fsanitize=fuzzer ${probe} -o ${CMAKE_BINARY_DIR}/fuzzer-probe
                  RESULT_VARIABLE ORVEX_FUZZER_PROBE OUTPUT_QUIET ERROR_QUIET)
endif()

# orvex_fuzz_target(NAME MAX_LEN FILES...): FILES are the sources and the
# headers they depend on, relative to the project.
function(orvex_fuzz_target name max_len)
  list(TRANSFORM ARGN PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE files)
  set(sources ${files})
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  string(REPLACE "_" "-" target orvex-fuzz-${name})
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${target}
    COMMAND ${ORVEX_CLANGXX} -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined
            -I${PROJECT_SOURCE_DIR}/include -I${PROJECT_SOURCE_DIR}/src -I${PROJECT_SOURCE_DIR}
            ${sources} -o ${CMAKE_BINARY_DIR}/${target}
    DEPENDS ${files}
    COMMENT "Building the ${name} fuzz target with clang")
  add_custom_target(${target}-target ALL DEPENDS ${CMAKE_BINARY_DIR}/${target})
  add_test(NAME native.fuzz.${name}
           COMMAND ${CMAKE_BINARY_DIR}/${target} -runs=200000 -seed=1 -max_len=${max_len})
endfunction()

if(ORVEX_CLANGXX AND ORVEX_FUZZER_PROBE EQUAL 0)
  orvex_fuzz_target(font_name 2048 src/system/font_name.cpp src/system/font_name.h
                    tests/fuzz/font_name_fuzz.cpp tests/native/font_memory.h)
  orvex_fuzz_target(command_line 600 src/app/command_line.cpp src/app/command_line.h
                    tests/fuzz/command_line_fuzz.cpp)
  # The uninstaller's chain reader, on any bytes behind its image.
  orvex_fuzz_target(uninstall_chain 1024 uninstaller/chain_reader.cpp uninstaller/chain_reader.h
                    uninstaller/canonical_path.cpp uninstaller/canonical_path.h
                    src/system/removable_keys.cpp src/system/removable_keys.h
                    uninstaller/record_paths.cpp uninstaller/record_paths.h
                    src/base/path_ops.cpp src/base/path_ops.h
                    uninstaller/removal_order.cpp uninstaller/removal_order.h
                    tests/fuzz/uninstall_chain_fuzz.cpp)
else()
  message(STATUS "clang with -fsanitize=fuzzer not found: no fuzz targets")
endif()
