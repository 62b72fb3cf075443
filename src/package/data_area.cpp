#include "package/data_area.h"

#include "app/run_state.h"
#include "package/file_layer.h"
#include "package/stream_decode.h"
#include "wizard/message_pump.h"

int read_data(HANDLE* file, void* buffer, uint32_t count) {
  int failed = read_exact(*file, buffer, count);
  run_state.pump_countdown -= (int32_t)count;
  if (run_state.pump_countdown <= 0) {
    run_state.pump_countdown = PUMP_INTERVAL;
    pump_messages();
  }
  return failed;
}

static int read_from_handle(void* context, uint8_t* buffer, uint32_t count) {
  return read_data((HANDLE*)context, buffer, count);
}

int decompress_to_memory(uint8_t* destination, HANDLE input, uint32_t destination_size,
                         uint32_t packed_size, uint32_t* produced) {
  uint8_t method;
  if (read_data(&input, &method, 1) != 0) return STREAM_DATA_ERROR;
  uint32_t stream_length = packed_size ? packed_size - 1 : file_size(input);
  StreamSource source = {read_from_handle, &input};
  uint32_t decoded = 0;
  int result = decode_stream_to_memory(method, &source, stream_length, destination,
                                       destination_size, &decoded, &run_state.stream_detail);
  if (produced) *produced = decoded;
  return result;
}
