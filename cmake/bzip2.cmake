# libbz2 (decompression side) cross-compiled from Debian's bzip2 source
# package. The compressor's files satisfy bzlib.c's references; without
# unwind tables nothing of them is linked.
include(cmake/source_package.cmake)
orvex_source_package(bzip2 bzip2-1. ORVEX_BZIP2_DIR)

add_library(bz2_static STATIC
  ${ORVEX_BZIP2_DIR}/blocksort.c ${ORVEX_BZIP2_DIR}/bzlib.c ${ORVEX_BZIP2_DIR}/compress.c
  ${ORVEX_BZIP2_DIR}/crctable.c ${ORVEX_BZIP2_DIR}/decompress.c ${ORVEX_BZIP2_DIR}/huffman.c
  ${ORVEX_BZIP2_DIR}/randtable.c
  ${PROJECT_SOURCE_DIR}/src/package/bzip2_support.cpp)
target_compile_definitions(bz2_static PRIVATE BZ_NO_STDIO)
target_compile_options(bz2_static PRIVATE ${ORVEX_LIBRARY_FLAGS})
target_include_directories(bz2_static PUBLIC ${ORVEX_BZIP2_DIR})
