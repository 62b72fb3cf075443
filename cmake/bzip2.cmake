# libbz2 (decompression side) cross-compiled from Debian's bzip2 source
# package, fetched into the build tree with apt-get source.
if(NOT ORVEX_DEPS_DIR)
  set(ORVEX_DEPS_DIR ${CMAKE_BINARY_DIR}/_deps)
endif()
file(GLOB ORVEX_BZIP2_DIR LIST_DIRECTORIES true ${ORVEX_DEPS_DIR}/bzip2-1.*)
if(NOT ORVEX_BZIP2_DIR)
  file(MAKE_DIRECTORY ${ORVEX_DEPS_DIR})
  message(STATUS "Fetching the bzip2 source package")
  execute_process(COMMAND apt-get source -q bzip2
                  WORKING_DIRECTORY ${ORVEX_DEPS_DIR}
                  RESULT_VARIABLE fetch_result OUTPUT_QUIET)
  file(GLOB ORVEX_BZIP2_DIR LIST_DIRECTORIES true ${ORVEX_DEPS_DIR}/bzip2-1.*)
  if(NOT fetch_result EQUAL 0 OR NOT ORVEX_BZIP2_DIR)
    message(FATAL_ERROR "apt-get source bzip2 failed; run scripts/bootstrap.sh as root first")
  endif()
endif()
list(GET ORVEX_BZIP2_DIR 0 ORVEX_BZIP2_DIR)

add_library(bz2_static STATIC
  ${ORVEX_BZIP2_DIR}/blocksort.c ${ORVEX_BZIP2_DIR}/bzlib.c ${ORVEX_BZIP2_DIR}/compress.c
  ${ORVEX_BZIP2_DIR}/crctable.c ${ORVEX_BZIP2_DIR}/decompress.c ${ORVEX_BZIP2_DIR}/huffman.c
  ${ORVEX_BZIP2_DIR}/randtable.c
  ${PROJECT_SOURCE_DIR}/src/package/bzip2_support.cpp)
target_compile_definitions(bz2_static PRIVATE BZ_NO_STDIO)
# No unwind tables: they would keep the compressor and block sorter,
# which the engine never calls, alive past --gc-sections.
target_compile_options(bz2_static PRIVATE -Os -w -ffunction-sections -fdata-sections
                                          -fno-asynchronous-unwind-tables -fno-unwind-tables)
target_include_directories(bz2_static PUBLIC ${ORVEX_BZIP2_DIR})
