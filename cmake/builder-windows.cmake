# orvex-build.exe: the builder for publishers on Windows, from the builder's
# own sources with the Windows host files, its libraries cross-built from
# Debian's source packages like the engine's (libdeflate, bzip2, zlib,
# libspng, liblzma of xz-utils, the LZMA SDK's decoder) and the header-only ones (toml++, CLI11, nlohmann-json) taken as
# they are from the Debian -dev packages. Tuned for speed, not size.
orvex_source_package(libdeflate libdeflate-1. ORVEX_LIBDEFLATE_DIR)
orvex_source_package(libspng libspng-0. ORVEX_LIBSPNG_DIR)
set(ORVEX_BUILDER_LIBRARY_FLAGS -O2 -w)

file(GLOB ORVEX_LIBDEFLATE_SOURCES ${ORVEX_LIBDEFLATE_DIR}/lib/*.c ${ORVEX_LIBDEFLATE_DIR}/lib/x86/*.c)
add_library(builder_deflate STATIC ${ORVEX_LIBDEFLATE_SOURCES})
target_compile_options(builder_deflate PRIVATE ${ORVEX_BUILDER_LIBRARY_FLAGS})
target_include_directories(builder_deflate PUBLIC ${ORVEX_LIBDEFLATE_DIR})

# The whole of bzip2 and zlib (the engine's copies hold the decoders alone).
add_library(builder_bz2 STATIC
  ${ORVEX_BZIP2_DIR}/blocksort.c ${ORVEX_BZIP2_DIR}/bzlib.c ${ORVEX_BZIP2_DIR}/compress.c
  ${ORVEX_BZIP2_DIR}/crctable.c ${ORVEX_BZIP2_DIR}/decompress.c ${ORVEX_BZIP2_DIR}/huffman.c
  ${ORVEX_BZIP2_DIR}/randtable.c)
target_compile_options(builder_bz2 PRIVATE ${ORVEX_BUILDER_LIBRARY_FLAGS})
target_include_directories(builder_bz2 PUBLIC ${ORVEX_BZIP2_DIR})

file(GLOB ORVEX_ZLIB_SOURCES ${ORVEX_ZLIB_DIR}/*.c)
add_library(builder_zlib STATIC ${ORVEX_ZLIB_SOURCES})
target_compile_options(builder_zlib PRIVATE ${ORVEX_BUILDER_LIBRARY_FLAGS})
target_include_directories(builder_zlib PUBLIC ${ORVEX_ZLIB_DIR})

add_library(builder_spng STATIC ${ORVEX_LIBSPNG_DIR}/spng/spng.c)
target_compile_options(builder_spng PRIVATE ${ORVEX_BUILDER_LIBRARY_FLAGS})
# Without its SIMD filters: GCC's i686 intrinsics headers do not build here,
# and the pictures decode to the same pixels.
target_compile_definitions(builder_spng PUBLIC SPNG_STATIC PRIVATE SPNG_DISABLE_OPT)
target_include_directories(builder_spng PUBLIC ${ORVEX_LIBSPNG_DIR}/spng)
target_link_libraries(builder_spng PUBLIC builder_zlib)

# liblzma (the LZMA encoder and its x86 filter) by xz's own CMake build,
# its library alone: no programs, no tests of its own in this tree.
orvex_source_package(xz-utils xz-utils-5. ORVEX_XZ_DIR)
set(BUILD_TESTING OFF CACHE BOOL "" FORCE)
add_subdirectory(${ORVEX_XZ_DIR} ${CMAKE_BINARY_DIR}/xz-utils EXCLUDE_FROM_ALL)
target_compile_options(liblzma PRIVATE ${ORVEX_BUILDER_LIBRARY_FLAGS})

add_library(builder_lzma_sdk STATIC ${ORVEX_LZMA_SOURCES})
target_compile_options(builder_lzma_sdk PRIVATE ${ORVEX_BUILDER_LIBRARY_FLAGS})
target_include_directories(builder_lzma_sdk PUBLIC ${ORVEX_LZMA_INCLUDE})

# Only these headers of the build machine: its own C library's stay out.
set(ORVEX_BUILDER_HEADERS ${CMAKE_BINARY_DIR}/builder-headers)
foreach(header toml++/toml.h CLI/CLI.hpp nlohmann/json.hpp)
  string(REGEX REPLACE "/.*" "" folder ${header})
  string(MAKE_C_IDENTIFIER ${folder} id)
  find_path(ORVEX_HEADER_${id} ${header} PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
            REQUIRED)
  file(COPY ${ORVEX_HEADER_${id}}/${folder} DESTINATION ${ORVEX_BUILDER_HEADERS})
endforeach()

add_library(orvex_builder_windows STATIC ${ORVEX_PORTABLE_SOURCES} ${ORVEX_WRITER_SOURCES}
            ${ORVEX_BUILDER_SOURCES} ${ORVEX_BUILDER_WINDOWS_SOURCES})
target_include_directories(orvex_builder_windows PUBLIC ${PROJECT_SOURCE_DIR}/include
                           ${PROJECT_SOURCE_DIR}/builder PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_include_directories(orvex_builder_windows SYSTEM PUBLIC ${ORVEX_BUILDER_HEADERS}
                           ${ORVEX_XZ_DIR}/src/liblzma/api)
# Vista's calls at least (final path names, reparse tags).
target_compile_definitions(orvex_builder_windows PUBLIC WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601
                           ORVEX_WINDOWS_HOST_TOOL)
target_compile_options(orvex_builder_windows PRIVATE -O2 -Wall -Wextra -Wno-unused-parameter
                       ${ORVEX_HARDENING_FLAGS})
target_link_libraries(orvex_builder_windows PUBLIC builder_deflate builder_bz2 builder_spng
                      builder_zlib liblzma builder_lzma_sdk shell32 kernel32)

add_executable(orvex-build builder/cli/main.cpp)
target_compile_options(orvex-build PRIVATE -O2 -Wall -Wextra -Wno-unused-parameter)
target_link_libraries(orvex-build PRIVATE orvex_builder_windows)
# A console program; 4 GB of address space on 64-bit Windows.
target_link_options(orvex-build PRIVATE -static -s -Wl,--large-address-aware
                    ${ORVEX_HARDENING_LINK_FLAGS})

# Under Wine it builds the projects of this build to the bytes of the Linux
# builder, and reads them back alike.
add_test(NAME windows.builder.agrees
         COMMAND ${PROJECT_SOURCE_DIR}/tests/builder/windows_builder.sh ${CMAKE_BINARY_DIR}/wine-run
                 $<TARGET_FILE:orvex-build> ${ORVEX_BUILD_TOOL} ${CMAKE_BINARY_DIR}
                 ${PROJECT_SOURCE_DIR}/tests/projects ${CMAKE_BINARY_DIR}/builder-test)
set_tests_properties(windows.builder.agrees PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 300)
