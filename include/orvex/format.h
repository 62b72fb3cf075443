// Layout constants of the setup package, shared by the engine (reader) and
// the builder (writer). Only numbers live here: each side has its own code.
#pragma once
#include <stdint.h>

#include "orvex/message_table_format.h"
#include "orvex/setup_header_format.h"

namespace orvex {

// The package magic is "wwgT)H". It is kept in two halves so that no program
// that includes this header carries the six bytes contiguously in its image.
constexpr uint8_t MAGIC_HEAD[3] = {0x77, 0x77, 0x67};
constexpr uint8_t MAGIC_TAIL[3] = {0x54, 0x29, 0x48};
constexpr uint32_t MAGIC_SIZE = 6;

// The magic is searched from file offset WINDOW_START + 8 on, within a
// window of WINDOW_SIZE bytes that starts at WINDOW_START.
constexpr uint32_t WINDOW_START = 1012;
constexpr uint32_t WINDOW_SIZE = 198988;
constexpr uint32_t FIRST_MAGIC_OFFSET = WINDOW_START + 8;

constexpr uint32_t CHUNK_HEADER_SIZE = 8;
constexpr uint16_t CHUNK_FLAG_COMPRESSED = 0x0001;

constexpr uint16_t CHUNK_SETUP_HEADER = 0x1435;
constexpr uint16_t CHUNK_PAGE_PICTURES = 0x1436;
constexpr uint16_t CHUNK_BACKGROUND_PICTURE = 0x1437;
constexpr uint16_t CHUNK_BACKGROUND_TEXT = 0x1438;
constexpr uint16_t CHUNK_ITEM_LIST = 0x143A;
constexpr uint16_t CHUNK_SINGLE_PAGE = 0x143B;
constexpr uint16_t CHUNK_BACKGROUND_TEXT_STYLE = 0x143D;
constexpr uint16_t CHUNK_MESSAGE_TABLE = 0x143E;
constexpr uint16_t CHUNK_UNINSTALLER = 0x143F;
constexpr uint16_t CHUNK_SCREEN_SIZES = 0x1444;
constexpr uint16_t CHUNK_UNINSTALL_REGISTRY = 0x1445;
constexpr uint16_t CHUNK_VOLUME_DIGESTS = 0x1446;
constexpr uint16_t CHUNK_PRODUCT_ENTRY = 0x1447;
constexpr uint16_t CHUNK_INSTALL_SCOPE = 0x1448;
constexpr uint16_t CHUNK_ARCHITECTURE = 0x1449;
constexpr uint16_t CHUNK_PICTURE_DOUBLES = 0x144D;
constexpr uint16_t CHUNK_LANGUAGE_CHOICE = 0x144C;
constexpr uint16_t CHUNK_LZMA_DICTIONARY = 0x144A;
constexpr uint16_t CHUNK_END = 0x7F7F;

// CHUNK_VOLUME_DIGESTS (spanned packages): u32 count, then count SHA-256
// digests of VOLUME_DIGEST_SIZE bytes; digest n - 1 is that of the whole
// volume file n (its u32 length and its data). Inside the setup file, so a
// signature over setup.exe covers the volumes too. A package without it
// reads its volumes unchecked.
constexpr uint32_t VOLUME_DIGEST_SIZE = 32;

// CHUNK_PRODUCT_ENTRY: what the entry in the list of installed programs
// shows beyond its name, as ENTRY_FIELD_COUNT zero-terminated ANSI texts in
// the first language's code page, as the project gives them (no names filled
// in), in the order of the ENTRY_ indexes below; an empty text writes no
// value, a shorter record leaves the last ones empty. The icon is a path
// below the installation folder, with the destination paths' variables.
// With the chunk the engine also writes the folder, size, date, quiet
// command and the NoModify/NoRepair marks; a package without it writes the
// name and the uninstall command only.
constexpr uint32_t ENTRY_VERSION = 0;
constexpr uint32_t ENTRY_PUBLISHER = 1;
constexpr uint32_t ENTRY_ICON = 2;
constexpr uint32_t ENTRY_URL = 3;
constexpr uint32_t ENTRY_HELP_URL = 4;
constexpr uint32_t ENTRY_PRODUCT_CODE = 5;  // the entry key's name; empty: the product name
constexpr uint32_t ENTRY_FIELD_COUNT = 6;

// CHUNK_INSTALL_SCOPE: u32 SCOPE_ bits, nothing else (a body of another size
// is invalid). Written only when a bit is set; a package without it
// installs for the machine, its shortcuts in the installing user's folders.
constexpr uint32_t INSTALL_SCOPE_SIZE = 4;
// A setup for the user alone, run with the user's own rights (its engine's
// manifest asks for no elevation): the entry and the programs to run after a
// restart go under HKEY_CURRENT_USER only, and HKEY_LOCAL_MACHINE is never
// written, not even to take the two values from a machine entry of the name.
constexpr uint32_t SCOPE_PER_USER = 0x0001;
// Menu, Startup and desktop shortcuts go into the folders of all users
// (where the system has none, as Windows 9x without profiles, the user's).
constexpr uint32_t SCOPE_COMMON_SHORTCUTS = 0x0002;
// CHUNK_ARCHITECTURE: u32, the architecture of the product's programs, then
// per language slot, in the order of the message tables, a zero-terminated
// text in its code page (a shorter list leaves the last ones empty). With
// ARCH_X64 the setup runs on 64-bit Windows only (elsewhere it shows the
// active language's text, unless empty, and ends with -1) and installs as a
// 64-bit program would:
// #Program Files#, #CommonFiles# and #System# name the native folders, file
// calls below the native system folder bypass the redirection, every key
// it writes is in the registry's 64-bit view, 64-bit components register
// with the native regsvr32 and their type libraries in the 64-bit view.
// Items with ITEM2_X86 are 32-bit parts: their folders are the 32-bit ones.
// A package without the chunk is a 32-bit product, as ever. Other values
// are refused as invalid data.
constexpr uint32_t ARCH_X64 = 1;
constexpr uint32_t ARCHITECTURE_SIZE = 4;  // of the u32; the chain record is this alone
// CHUNK_PICTURE_DOUBLES: double-size variants of the page pictures, for
// screens of more than 96 DPI, laid out as CHUNK_PAGE_PICTURES: a u32 count,
// then count u32 offsets (from the chunk's start) of packed DIBs; offset
// n - 1 is the variant of page picture n, 0 for none. A variant is exactly
// twice its picture's width and height. Written only when a project gives
// a variant; without the chunk every picture is drawn from its own.
constexpr uint32_t PICTURE_DOUBLE_FACTOR = 2;
// CHUNK_LANGUAGE_CHOICE: how a run picks its language among the message
// tables, after the last table's chunks. u16 flags (LANGUAGE_*), u16 count
// (the number of message tables), then one record of LANGUAGE_RECORD_SIZE
// bytes per table, in table order: u16 Windows language id (0: none, never
// matched), u16 the ANSI code page of its texts (0: plain ASCII, shown on
// every system), and the language's name in its own language and code
// page, LANGUAGE_NAME_SIZE bytes padded with zeros (the last always zero).
// With LANGUAGE_MATCH_USER the run starts in the table of the user's
// language (its full id, else its primary language) among those whose code
// page is the system's, else in the default one; with LANGUAGE_DIALOG a
// dialog lists those tables by name, preselected so, and the user picks.
// A package without the chunk starts in the default table.
constexpr uint16_t LANGUAGE_DIALOG = 0x0001;
constexpr uint16_t LANGUAGE_MATCH_USER = 0x0002;
constexpr uint32_t LANGUAGE_NAME_SIZE = 44;
constexpr uint32_t LANGUAGE_RECORD_SIZE = 4 + LANGUAGE_NAME_SIZE;
constexpr uint32_t LANGUAGE_CHOICE_HEADER_SIZE = 4;

// CHUNK_BACKGROUND_PICTURE holds a bitmap file: its DIB follows the file header.
constexpr uint32_t BITMAP_FILE_HEADER_SIZE = 14;

// CHUNK_BACKGROUND_TEXT_STYLE: shadow and text COLORREF, u32 right-aligned
// (not 0), and the font as a LOGFONTA (the layout of the header's font).
constexpr uint32_t TEXT_STYLE_OFFSET_SHADOW_COLOR = 0;
constexpr uint32_t TEXT_STYLE_OFFSET_TEXT_COLOR = 4;
constexpr uint32_t TEXT_STYLE_OFFSET_ALIGN_RIGHT = 8;
constexpr uint32_t TEXT_STYLE_OFFSET_FONT = 12;
constexpr uint32_t TEXT_STYLE_SIZE = TEXT_STYLE_OFFSET_FONT + HDR_FONT_SIZE;

// Compression methods: the byte before the stream of a compressed chunk
// body and of every stored entry. A chunk stored as it is has no method
// byte (CHUNK_FLAG_COMPRESSED clear); an entry always has one.
constexpr uint8_t METHOD_ZLIB = 1;
constexpr uint8_t METHOD_BZIP2 = 2;
constexpr uint8_t METHOD_LZMA = 3;

// An LZMA stream (METHOD_LZMA, after the method byte):
//   u8  filters: LZMA_X86_FILTER or 0; any other bit makes the stream damaged
//   u8  properties: lc + 9 * (lp + 5 * pb), as the LZMA SDK writes them
//   u32 dictionary size in bytes (the decoder's window)
//   segments, each: u32 LZMA_SEGMENT_LAST (on the last one) | its length,
//   then that many bytes of LZMA data ending with the end mark.
// Each segment starts with a fresh coder state and, with the x86 filter, a
// fresh filter at address 0; the window runs on, so a segment may refer
// back to min(dictionary size, bytes the earlier segments gave). The builder
// compresses the segments of a solid block in parallel that way, each primed
// with what precedes it.
constexpr uint8_t LZMA_X86_FILTER = 0x01;
constexpr uint32_t LZMA_HEADER_SIZE = 6;
constexpr uint32_t LZMA_SEGMENT_HEADER_SIZE = 4;
constexpr uint32_t LZMA_SEGMENT_LAST = 0x80000000u;
constexpr uint32_t LZMA_SEGMENT_LENGTH_MASK = 0x7FFFFFFFu;
constexpr uint32_t LZMA_DICTIONARY_MIN = 4096;

// CHUNK_LZMA_DICTIONARY (packages with LZMA streams): u32, the largest
// dictionary any of them states. The engine refuses, as a damaged package,
// one that states more than LZMA_DICTIONARY_LIMIT, and fails a stream that
// states more than the package does (or than the limit, without the chunk):
// memory stays bounded by what the package declared up front.
constexpr uint32_t LZMA_DICTIONARY_LIMIT = 64u << 20;

// A compressed chunk body starts with the u32 content size and the method.
constexpr uint32_t COMPRESSED_PREFIX_SIZE = 5;

constexpr int MAX_LANGUAGES = 16;

}  // namespace orvex
