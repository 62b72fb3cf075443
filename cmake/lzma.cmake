# The LZMA SDK's decoder and x86 branch converter (public domain), from
# Debian's lzma source package: LzmaDec.c and Bra86.c alone.
include(cmake/source_package.cmake)
orvex_source_package(lzma lzma-9. ORVEX_LZMA_DIR)
set(ORVEX_LZMA_SOURCES ${ORVEX_LZMA_DIR}/C/LzmaDec.c ${ORVEX_LZMA_DIR}/C/Bra86.c)
set(ORVEX_LZMA_INCLUDE ${ORVEX_LZMA_DIR}/C)
