#include "package/data_area.h"

#include <string.h>

#include "base/byte_order.h"
#include "base/file_layer.h"
#include "base/path_ops.h"
#include "base/sha256.h"
#include "package/package_state.h"
#include "package/solid_blocks.h"
#include "package/stream_decode.h"

namespace {

constexpr uint32_t VOLUME_HEADER_SIZE = 4;
constexpr uint32_t DIGEST_READ_SIZE = 32768;

// Opens the package file at the first byte of part 0 as data_handle.
bool open_first_part() {
  PackageState& s = package_state;
  // Only the handle: a solid block being read may be what asks to go back.
  close_file(s.data_handle);
  s.data_handle = INVALID_HANDLE_VALUE;
  s.volume_number = 0;
  s.volume_base = 0;
  s.volume_length = s.first_part_length;
  s.remaining = s.first_part_length;
  if (!copy_whole(s.package_path, PATH_SIZE, s.source_path)) return false;
  HANDLE file = open_file(s.package_path, READ_MODE);
  if (file == INVALID_HANDLE_VALUE) return false;
  file_seek_set(file, s.data_start);
  s.data_handle = file;
  return true;
}

const DataAreaHooks* hooks;

// The volume file matches the digest the package gives for it, or the
// package gives none. The whole file is read once for it; the windows are
// kept answering meanwhile (the file is not the data area yet, so a Cancel
// cannot close it).
bool matches_digest(HANDLE file, uint32_t size) {
  PackageState& s = package_state;
  if (!s.volume_digests) return true;
  uint32_t number = (uint32_t)s.volume_number;
  if (number > read_u32(s.volume_digests)) return false;  // a volume the package does not list
  uint8_t* buffer = nullptr;
  if (!alloc_buffer(DIGEST_READ_SIZE, &buffer)) return false;
  Sha256 h;
  sha256_start(&h);
  file_seek_set(file, 0);
  bool read = true;
  for (uint32_t at = 0; read && at < size; at += DIGEST_READ_SIZE) {
    uint32_t n = size - at < DIGEST_READ_SIZE ? size - at : DIGEST_READ_SIZE;
    read = read_exact(file, buffer, n);
    if (read) sha256_add(&h, buffer, n);
    if (hooks) hooks->keep_alive();
  }
  free_buffer(&buffer);
  uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_finish(&h, digest);
  const uint8_t* expected = s.volume_digests + 4 + (number - 1) * orvex::VOLUME_DIGEST_SIZE;
  return read && memcmp(digest, expected, SHA256_DIGEST_SIZE) == 0;
}

// Opens the volume file named by package_path. A file that is shorter than
// the length it states, or that does not match its digest, counts as
// missing: it cannot hold its part.
HANDLE open_volume_file() {
  PackageState& s = package_state;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(s.package_path, &found);  // lets removable media refresh
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
  HANDLE file = open_file(s.package_path, READ_MODE);
  if (file == INVALID_HANDLE_VALUE) return file;
  uint8_t raw[VOLUME_HEADER_SIZE];
  uint32_t size = file_size(file);
  if (!read_exact(file, raw, VOLUME_HEADER_SIZE) ||
      (uint64_t)read_u32(raw) + VOLUME_HEADER_SIZE > size || !matches_digest(file, size)) {
    close_file(file);
    return INVALID_HANDLE_VALUE;
  }
  file_seek_set(file, VOLUME_HEADER_SIZE);
  s.volume_length = read_u32(raw);
  s.remaining = s.volume_length;
  return file;
}

// Input of a decoder. A decode that reads the data area fails once the data
// area is closed under it (a Cancel confirmed while it pumped messages):
// its handle value must not be used again.
struct DecodeInput {
  HANDLE handle;
  bool data_area;
};

bool read_input(void* context, uint8_t* buffer, uint32_t count) {
  DecodeInput* in = (DecodeInput*)context;
  if (in->data_area && in->handle != package_state.data_handle) return false;
  return read_data(&in->handle, buffer, count);
}

bool write_output(void* context, const uint8_t* buffer, uint32_t count) {
  return write_exact(*(HANDLE*)context, buffer, count);
}

// Reads the method byte and works out the stream length.
bool start_decode(DecodeInput* in, uint32_t packed_size, uint8_t* method, uint32_t* length) {
  if (!read_input(in, method, 1)) return false;
  *length = packed_size ? packed_size - 1 : file_size(in->handle);
  return true;
}

}  // namespace

void set_data_area_hooks(const DataAreaHooks* data_area_hooks) { hooks = data_area_hooks; }

bool open_data_area() {
  PackageState& s = package_state;
  if (open_first_part()) return true;
  s.result_code = RESULT_CANNOT_OPEN;
  set_error_argument(s.package_path);
  return false;
}

void close_data_area() {
  close_file(package_state.data_handle);
  package_state.data_handle = INVALID_HANDLE_VALUE;
  close_solid_block();
}

uint32_t data_position() {
  const PackageState& s = package_state;
  return s.volume_base + (s.volume_length - s.remaining);
}

HANDLE open_next_volume() {
  PackageState& s = package_state;
  close_file(s.data_handle);
  s.data_handle = INVALID_HANDLE_VALUE;
  s.volume_number++;
  s.volume_base += s.volume_length;
  s.volume_length = 0;
  s.remaining = 0;
  char suffix[16];
  wsprintfA(suffix, ".D%02d", s.volume_number);
  if (!replace_extension(s.package_path, PATH_SIZE, suffix)) return INVALID_HANDLE_VALUE;
  for (;;) {
    HANDLE file = open_volume_file();
    if (file != INVALID_HANDLE_VALUE) {
      s.data_handle = file;
      return file;
    }
    if (!s.is_temp_copy || !hooks || !hooks->disk_missing(s.volume_number + 1))
      return INVALID_HANDLE_VALUE;
  }
}

ResultCode seek_data(uint32_t offset) {
  PackageState& s = package_state;
  // Records may share an entry that lies in an earlier part: start again
  // from the package file and walk forward.
  if (offset < s.volume_base || s.data_handle == INVALID_HANDLE_VALUE) {
    if (!open_first_part()) {
      s.result_code = RESULT_DAMAGED;
      set_error_argument(s.package_path);
      return RESULT_DAMAGED;
    }
  }
  while ((uint64_t)offset >= (uint64_t)s.volume_base + s.volume_length) {
    s.remaining = 0;
    if (open_next_volume() == INVALID_HANDLE_VALUE) {
      if (s.is_temp_copy && s.user_aborted) return RESULT_STOPPED;
      s.result_code = RESULT_DAMAGED;
      set_error_argument(s.package_path);
      return RESULT_DAMAGED;
    }
  }
  uint32_t position =
      s.volume_number ? offset - s.volume_base + VOLUME_HEADER_SIZE : offset + s.data_start;
  uint32_t old_position = file_tell(s.data_handle);
  uint32_t new_position = file_seek_set(s.data_handle, position);
  s.remaining -= new_position - old_position;
  return RESULT_OK;
}

bool read_data(HANDLE* file, void* buffer, uint32_t count) {
  PackageState& s = package_state;
  bool read = true;
  uint32_t requested = count;
  if (*file == s.data_handle && *file != INVALID_HANDLE_VALUE) {
    uint8_t* p = (uint8_t*)buffer;
    while (count > 0) {
      if (count <= s.remaining) {
        read = read_exact(*file, p, count);
        if (read) s.remaining -= count;
        break;
      }
      if (s.remaining > 0) {
        if (!(read = read_exact(*file, p, s.remaining))) break;
        p += s.remaining;
        count -= s.remaining;
        s.remaining = 0;
      }
      *file = open_next_volume();
      if (*file == INVALID_HANDLE_VALUE) {
        read = false;
        break;
      }
    }
  } else {
    read = read_exact(*file, buffer, count);
  }
  s.pump_countdown -= (int32_t)requested;
  if (s.pump_countdown <= 0) {
    s.pump_countdown = PUMP_INTERVAL;
    if (hooks) hooks->keep_alive();
  }
  return read;
}

StreamResult decompress_to_file(HANDLE output, HANDLE input, uint32_t packed_size, uint32_t limit,
                                uint32_t* size, uint32_t* checksum) {
  if (size) *size = 0;
  if (checksum) *checksum = 0;
  DecodeInput in = {input, input == package_state.data_handle};
  uint8_t method = 0;
  uint32_t length = 0;
  if (!start_decode(&in, packed_size, &method, &length)) return STREAM_DATA_ERROR;
  StreamSource source = {read_input, &in};
  StreamSink sink = {write_output, &output};
  return decode_stream_to_sink(method, &source, length, &sink, limit, size, checksum,
                               &package_state.stream_detail);
}

StreamResult decompress_to_memory(uint8_t* destination, HANDLE input, uint32_t destination_size,
                                  uint32_t packed_size, uint32_t* produced) {
  if (produced) *produced = 0;
  DecodeInput in = {input, input == package_state.data_handle};
  uint8_t method = 0;
  uint32_t length = 0;
  if (!start_decode(&in, packed_size, &method, &length)) return STREAM_DATA_ERROR;
  StreamSource source = {read_input, &in};
  uint32_t decoded = 0;
  StreamResult result =
      decode_stream_to_memory(method, &source, length, destination, destination_size, &decoded,
                              &package_state.stream_detail);
  if (produced) *produced = decoded;
  return result;
}

ResultCode stream_result_code(StreamResult result, const char* first, const char* second) {
  switch (result) {
    case STREAM_NO_MEMORY:
      set_error_argument(first);
      return RESULT_NO_MEMORY;
    case STREAM_READ_ERROR:
      set_error_argument(first);
      return RESULT_DAMAGED;
    case STREAM_WRITE_ERROR:
      set_error_argument(second);
      return RESULT_CANNOT_WRITE;
    default:
      set_error_argument(first);
      return RESULT_INVALID_DATA;
  }
}
