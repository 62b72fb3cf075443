# Engine sources. Portable files decide without calling Windows: they are
# compiled into the engine and, natively, into the unit tests. Platform files
# call Windows and are tested under Wine.
set(ORVEX_PORTABLE_SOURCES
  src/base/message_format.cpp
  src/base/path_expansion.cpp
  src/base/path_ops.cpp
  src/package/header_records.cpp
  src/package/item_list.cpp
  src/package/message_table.cpp
  src/package/package_scan.cpp
  src/package/stream_decode.cpp
  src/engine/install_paths.cpp
  src/render/dib_layout.cpp
  src/wizard/markup.cpp
  src/app/version_class.cpp
)

# In the order of the folders, from the floor up.
set(ORVEX_PLATFORM_SOURCES
  src/base/base_state.cpp
  src/base/file_layer.cpp
  src/base/path_variables.cpp
  src/base/user_prompt.cpp
  src/package/data_area.cpp
  src/package/languages.cpp
  src/package/package_reader.cpp
  src/package/setup_header.cpp
  src/engine/destination.cpp
  src/engine/existing_files.cpp
  src/engine/install_errors.cpp
  src/engine/installation.cpp
  src/engine/restart_replace.cpp
  src/system/finish_installation.cpp
  src/render/bitmaps.cpp
  src/render/main_window.cpp
  src/wizard/disk_prompt.cpp
  src/wizard/install_without_progress.cpp
  src/wizard/message_box.cpp
  src/wizard/message_pump.cpp
  src/wizard/progress_display.cpp
  src/wizard/window_hooks.cpp
  src/app/run_setup.cpp
  src/app/run_state.cpp
  src/app/start_up.cpp
)

# The package writer and the tools built on it (native).
set(ORVEX_WRITER_SOURCES
  builder/writer/header_writer.cpp
  builder/writer/item_writer.cpp
  builder/writer/message_table_writer.cpp
  builder/writer/package_writer.cpp
)

# orvex-build: project file, texts, layouts, payload, inspection.
set(ORVEX_BUILDER_SOURCES
  builder/assemble/build.cpp
  builder/assemble/chunk_pass.cpp
  builder/assemble/entry_pass.cpp
  builder/assemble/item_pass.cpp
  builder/assemble/item_records.cpp
  builder/assemble/language_pass.cpp
  builder/assemble/output_files.cpp
  builder/assemble/own_files.cpp
  builder/assemble/path_checks.cpp
  builder/assemble/payload_files.cpp
  builder/assemble/picture_pass.cpp
  builder/assemble/setup_file.cpp
  builder/assemble/text_encoder.cpp
  builder/assemble/uninstall_records.cpp
  builder/assemble/volume_pass.cpp
  builder/inspect/commands.cpp
  builder/inspect/extract_command.cpp
  builder/inspect/extract_paths.cpp
  builder/inspect/inspect_command.cpp
  builder/inspect/package_json.cpp
  builder/inspect/package_names.cpp
  builder/inspect/package_view.cpp
  builder/inspect/parsed_language.cpp
  builder/inspect/verify_command.cpp
  builder/layout/layout.cpp
  builder/media/dib.cpp
  builder/media/pe_version.cpp
  builder/payload/glob.cpp
  builder/payload/store.cpp
  builder/project/diagnostics.cpp
  builder/project/path_fit.cpp
  builder/project/project_file.cpp
  builder/texts/encoding.cpp
  builder/texts/messages.cpp
)
