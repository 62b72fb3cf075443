// orvex-probe PACKAGE resolve [--language N]: loads the package as the
// engine does, makes language N active (default: the package's default) and
// reports the language, its texts and where each item of its list goes.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "app/run_state.h"
#include "base/byte_order.h"
#include "engine/destination.h"
#include "package/item_list.h"
#include "package/languages.h"
#include "package/package_reader.h"
#include "probe_json.h"
#include "probe_modes.h"
#include "probe_package.h"
#include "wizard/message_box.h"

using namespace orvex;

namespace {

// Writes the general messages of the active language in index order. The group starts with its
// 16-bit count; a table without the group gives an empty array.
void write_texts(JsonWriter& json) {
  const MessageTable* table = run_state.active_messages;
  const uint8_t* group = table->groups[MT_GROUP_GENERAL];
  uint16_t count = group ? read_u16(group) : 0;
  json.begin_array();
  for (uint16_t i = 0; i < count; ++i) json.string(table_message(table, MT_GROUP_GENERAL, i));
  json.end_array();
}

// Ends at the end mark or after MT_PAGE_SEQUENCE_SIZE entries, whichever comes first, so a
// sequence that fills its whole field needs no mark. A null sequence gives an empty array.
void write_page_sequence(JsonWriter& json) {
  const uint8_t* sequence = run_state.active_messages->page_sequence;
  json.begin_array();
  for (uint32_t i = 0; sequence && i < MT_PAGE_SEQUENCE_SIZE; ++i) {
    if (sequence[i] == MT_PAGE_SEQUENCE_END) break;
    json.number(sequence[i]);
  }
  json.end_array();
}

// Walks the records by next_record, since the list is followed from one record to the next and not
// indexed; item_count alone ends the walk.
void write_items(JsonWriter& json) {
  json.begin_array();
  ItemRecord record = run_state.first_item;
  for (uint32_t i = 0; i < run_state.item_count; ++i, record = next_record(record)) {
    // Must come before the fields are written: besides the returned value, the path and the
    // refusal are read from run_state below, and the next record's call replaces them.
    int in_use = resolve_destination(record);
    json.begin_object();
    json.key("index");
    json.number(i);
    json.key("relative_path");
    json.string(item_string(record, ITEM_RELATIVE_PATH));
    json.key("destination_kind");
    json.number(item_destination_kind(record));
    json.key("flags");
    json.number(item_flags(record));
    json.key("path");
    json.string(run_state.item_path);
    json.key("in_use");
    json.boolean(in_use != 0);
    json.key("too_long");
    json.boolean(run_state.destination_refused != 0);
    json.end_object();
  }
  json.end_array();
}

}  // namespace

// Arguments are checked before anything is loaded, so a bad one ends with 2 and no JSON. The
// number is parsed inside the condition: "1" is taken and skipped by ++i, while "1x" leaves end at
// the x and "-1" is below 0, so both end in the error branch. With --language given twice the last
// one counts.
int probe_resolve(const char* package, int argc, char** argv) {
  int language = -1;
  for (int i = 0; i < argc; ++i) {
    char* end = nullptr;
    if (strcmp(argv[i], "--language") == 0 && i + 1 < argc &&
        (language = (int)strtol(argv[i + 1], &end, 10)) >= 0 && *end == 0) {
      ++i;
    } else {
      fprintf(stderr, "orvex-probe: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  // A box would wait for a user; answer every one at once.
  MessageBoxScript no_boxes = {nullptr, 0, 0, nullptr, nullptr};
  // Set before the load, so that boxes raised by loading are covered as well.
  set_message_box_script(&no_boxes);
  int loaded = load_probe_package(package, language);
  // A package that doesn't load has already been reported as an object of its own, so nothing more
  // may go to stdout.
  if (loaded != 0) return loaded;

  JsonWriter json(stdout);
  json.begin_object();
  json.key("loaded");
  json.boolean(true);
  json.key("language_count");
  json.number(run_state.language_count);
  json.key("current_language");
  json.number(run_state.current_language);
  json.key("destination_dir");
  json.string(run_state.destination_dir);
  json.key("page_sequence");
  write_page_sequence(json);
  json.key("product_name");
  // Null keeps a table without a product name apart from one whose name is empty.
  if (run_state.active_messages->product_name)
    json.string(run_state.active_messages->product_name);
  else
    json.null_value();
  json.key("general_messages");
  write_texts(json);
  json.key("items");
  write_items(json);
  json.end_object();
  json.finish();
  // Released only after the report is finished, as its texts and items are read from the loaded
  // package and the run state.
  release_package();
  release_run_state();
  return 0;
}
