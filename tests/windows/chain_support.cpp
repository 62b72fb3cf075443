/*
 * Reads back what an installation leaves behind, so that tests can compare it with plain records.
 * read_chain splits the tail of an uninstaller into chunks, and file_records and shortcut_records
 * decode a chunk's body through the shared template records_of, which moves a BodyReader along the
 * bytes. Malformed data is reported as a test failure, and what was read so far is still returned.
 * Shortcuts are loaded through the shell's COM objects, and remove_demo_traces deletes the demo's
 * menu folder, desktop link and registry keys.
 */
#include "chain_support.h"

#include <gtest/gtest.h>

#include <objidl.h>
#include <shlobj.h>

#include <ostream>

#include "install_support.h"
#include "orvex/format.h"
#include "orvex/uninstall_format.h"

namespace {

const CLSID SHELL_LINK_CLASS = {0x00021401, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// The ANSI interface fills char buffers, whereas IPersistFile::Load takes a wide path, hence the
// conversion in load_link.
const IID SHELL_LINK_ANSI = {0x000214EE, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID PERSIST_FILE = {0x0000010B, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Low byte first: 34 12 gives 0x1234. The casts stop a byte of 0x80 or more from being
// sign-extended where char is signed. There is no bounds check, so callers make sure that two
// bytes are left.
uint32_t u16_at(const std::string& s, size_t at) {
  return (uint8_t)s[at] | ((uint8_t)s[at + 1] << 8);
}
uint32_t u32_at(const std::string& s, size_t at) {
  return u16_at(s, at) | (u16_at(s, at + 2) << 16);
}

// A cursor over a chunk's body, which it holds by reference, so the chunk must outlive it. Once a
// read runs past the end, ok stays false, even if a later, shorter read succeeds; callers can
// therefore read a whole record and test ok afterwards.
struct BodyReader {
  const std::string& body;
  size_t at;
  bool ok = true;
  uint32_t u8() {
    if (at + 1 > body.size()) return ok = false;
    return (uint8_t)body[at++];
  }
  // A two-byte length and then that many bytes, without a terminator: 03 00 61 62 63 gives "abc"
  // and moves the cursor by 5.
  std::string counted() {
    if (at + 2 > body.size()) return ok = false, "";
    size_t n = u16_at(body, at);
    at += 2;
    if (at + n > body.size()) return ok = false, "";
    std::string s = body.substr(at, n);
    at += n;
    return s;
  }
};

// A file shorter than n gives a shorter string, and one that cannot be opened an empty string, so
// callers check the size.
std::string read_file_start(const std::string& path, size_t n) {
  std::string bytes(n, 0);
  HANDLE f =
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return "";
  DWORD got = 0;
  ReadFile(f, &bytes[0], (DWORD)n, &got, nullptr);
  CloseHandle(f);
  bytes.resize(got);
  return bytes;
}

// COM must already be initialised on this thread. A getter that fails leaves its field at the
// default, and loaded tells whether the file was read at all.
Link load_link(const std::string& path) {
  Link l;
  IShellLinkA* link = nullptr;
  if (FAILED(CoCreateInstance(SHELL_LINK_CLASS, nullptr, CLSCTX_INPROC_SERVER, SHELL_LINK_ANSI,
                              (void**)&link)))
    return l;
  IPersistFile* file = nullptr;
  WCHAR wide[MAX_PATH];
  MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
  if (SUCCEEDED(link->QueryInterface(PERSIST_FILE, (void**)&file)) &&
      SUCCEEDED(file->Load(wide, STGM_READ))) {
    char text[1024];
    l.loaded = true;
    if (SUCCEEDED(link->GetPath(text, sizeof text, nullptr, SLGP_RAWPATH))) l.target = text;
    if (SUCCEEDED(link->GetArguments(text, sizeof text))) l.arguments = text;
    if (SUCCEEDED(link->GetWorkingDirectory(text, sizeof text))) l.folder = text;
    if (SUCCEEDED(link->GetIconLocation(text, sizeof text, &l.icon_index))) l.icon = text;
    // Wine's link object gives back SW_SHOWNORMAL whatever it loaded: the
    // show command is read from the file's header (dwShowCmd at 0x3C).
    std::string header = read_file_start(path, 64);
    // The four bytes at 60 (0x3C) end exactly at 64, so a complete read is needed.
    if (header.size() == 64) l.show = (int)u32_at(header, 60);
  }
  if (file) file->Release();
  link->Release();
  return l;
}

}  // namespace

// The buffer starts empty, so a failed lookup gives an empty string; FALSE means the folder is not
// created.
std::string shell_folder(int csidl) {
  char path[MAX_PATH] = "";
  SHGetSpecialFolderPathA(nullptr, path, csidl, FALSE);
  return path;
}

Link read_link(const std::string& path) {
  // The tests that run a setup in another process have no COM of their own.
  HRESULT com = CoInitialize(nullptr);
  Link l = load_link(path);
  // CoInitialize also succeeds when COM was already initialised, and that call needs its
  // CoUninitialize too. A failed one must not be balanced.
  if (SUCCEEDED(com)) CoUninitialize();
  return l;
}

std::vector<Chunk> read_chain(const std::string& file, size_t start) {
  std::vector<Chunk> chain;
  size_t at = start;
  while (at + orvex::CHUNK_HEADER_SIZE <= file.size()) {
    Chunk c;
    c.type = (uint16_t)u16_at(file, at);
    c.flags = (uint16_t)u16_at(file, at + 2);
    size_t size = u32_at(file, at + 4);
    at += orvex::CHUNK_HEADER_SIZE;
    // Checked before substr, which would silently cut the body short.
    if (at + size > file.size()) {
      ADD_FAILURE() << "chunk " << std::hex << c.type << " runs past the end";
      return chain;
    }
    c.body = file.substr(at, size);
    at += size;
    chain.push_back(c);
    // Stopping at the end chunk leaves the position behind it, so extra bytes after it fail the
    // size check below.
    if (c.type == orvex::CHUNK_END) break;
  }
  EXPECT_EQ(at, file.size()) << "the end chunk ends the file";
  EXPECT_TRUE(!chain.empty() && chain.back().type == orvex::CHUNK_END) << "the chain has its end";
  return chain;
}

std::vector<int> chunk_types(const std::vector<Chunk>& chain) {
  std::vector<int> types;
  for (const Chunk& c : chain) types.push_back(c.type);
  return types;
}

namespace {

// The count, then that many records read by `one`; the size must end there.
template <typename Record, typename ReadOne>
std::vector<Record> records_of(const Chunk& chunk, ReadOne one) {
  std::vector<Record> records;
  if (chunk.body.size() < orvex::UNINSTALL_COUNT_SIZE) return ADD_FAILURE() << "no count", records;
  BodyReader r{chunk.body, orvex::UNINSTALL_COUNT_SIZE};
  uint32_t count = u32_at(chunk.body, 0);
  // A count that is too large stops at the first record that does not fit, and one that is too
  // small leaves bytes over; both fail the check below.
  for (uint32_t i = 0; i < count && r.ok; ++i) records.push_back(one(r));
  EXPECT_TRUE(r.ok && r.at == chunk.body.size()) << "the size is the count and the records";
  return records;
}

}  // namespace

std::vector<FileRecord> file_records(const Chunk& chunk) {
  // The three reads are separate statements because each moves the cursor; their order is the
  // stored order.
  return records_of<FileRecord>(chunk, [](BodyReader& r) {
    FileRecord f;
    f.folder = r.counted();
    f.name = r.counted();
    f.flags = (int)r.u8();
    return f;
  });
}

std::vector<ShortcutRecord> shortcut_records(const Chunk& chunk) {
  return records_of<ShortcutRecord>(chunk, [](BodyReader& r) {
    ShortcutRecord s;
    s.depth = (int)r.u8();
    s.folder = r.counted();
    s.saved_folder = r.counted();
    s.name = r.counted();
    return s;
  });
}

// GoogleTest finds PrintTo by the argument's type and uses it to show records when a comparison
// fails.
void PrintTo(const FileRecord& r, std::ostream* os) {
  *os << "{" << r.folder << " | " << r.name << " | " << r.flags << "}";
}

void PrintTo(const ShortcutRecord& r, std::ostream* os) {
  *os << "{" << r.depth << " | " << r.folder << " | " << r.saved_folder << " | " << r.name << "}";
}

void remove_demo_traces() {
  remove_tree(shell_folder(CSIDL_PROGRAMS) + "\\Orvex Demo");
  DeleteFileA((shell_folder(CSIDL_DESKTOPDIRECTORY) + "\\Orvex Demo.lnk").c_str());
  std::string entry = std::string(orvex::UNINSTALL_KEY) + "Orvex Demo";
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    RegDeleteKeyA(root, entry.c_str());
    // RegDeleteKeyA refuses a key that has subkeys, so the inner key goes first. Results are
    // ignored, and keys that do not exist do no harm.
    RegDeleteKeyA(root, "Software\\Orvex\\Demo");
    RegDeleteKeyA(root, "Software\\Orvex");  // only when nothing else is left in it
  }
}
