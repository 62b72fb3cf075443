# zlib's decoder cross-compiled from Debian's zlib source package: inflate
# alone, and without gzip streams (the engine reads zlib streams and checks
# its own checksum of what they hold), so no CRC-32 code or tables. The fixed
# Huffman tables are built at the first fixed block (BUILDFIXED, into .bss)
# rather than stored (2 KB of the file); the engine decodes on one thread.
include(cmake/source_package.cmake)
orvex_source_package(zlib zlib-1. ORVEX_ZLIB_DIR)

add_library(zlib_inflate STATIC
  ${ORVEX_ZLIB_DIR}/adler32.c ${ORVEX_ZLIB_DIR}/inffast.c ${ORVEX_ZLIB_DIR}/inflate.c
  ${ORVEX_ZLIB_DIR}/inftrees.c ${ORVEX_ZLIB_DIR}/zutil.c)
target_compile_definitions(zlib_inflate PRIVATE NO_GZIP BUILDFIXED)
target_compile_options(zlib_inflate PRIVATE ${ORVEX_LIBRARY_FLAGS})
target_include_directories(zlib_inflate PUBLIC ${ORVEX_ZLIB_DIR})
