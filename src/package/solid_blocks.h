// Items of solid blocks: one stored entry decoded forward, item after item,
// by a reader kept open between the items. An item further on is reached
// by decoding and dropping the bytes before it; an item the reader has
// passed reopens its block from the start, unless its bytes are still in
// the decoder's window (an item that shares the contents of the one before
// it). Only the reader's window, never a whole block, is held in memory.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "package/stream_decode.h"

// Decodes `count` bytes from offset `at` of the block stored at
// `data_offset` (`packed_size` bytes, its method byte first) into the
// output file. `size` and `checksum` (optional) start at 0 and count every
// byte written; a block that ends early writes fewer. A failure closes the
// reader (stream_detail set when a library call failed).
StreamResult decode_block_item(HANDLE output, uint32_t data_offset, uint32_t packed_size,
                               uint32_t at, uint32_t count, uint32_t* size, uint32_t* checksum);

// Frees the reader and its window; while a decode is running (a Cancel
// confirmed while it pumped the messages), once that decode returns.
void close_solid_block();
