// The texts that start programs and open documents (pure): command lines,
// the msiexec parameters of a Windows Installer package, the file type of a
// document and the command of the file type's fallback. Every text is built
// whole or not at all: a cut command line would start something else.
#pragma once
#include <stddef.h>

// A program's command line with its terminator fits in this many bytes.
constexpr size_t COMMAND_LINE_SIZE = 520;

// `"program"`, then a space and the parameters when there are any (null
// reads as none). False, with `out` empty, when it does not fit `size`.
bool compose_command_line(char* out, size_t size, const char* program, const char* parameters);

// True for a path longer than 3 characters that ends with ".msi" in any
// letter case: a package that msiexec installs.
bool is_msi_package(const char* path);

// msiexec's parameters for a package: `/i "package"`, then a space and the
// item's own parameters when there are any. False, with `out` empty, when
// they do not fit `size`.
bool compose_msi_parameters(char* out, size_t size, const char* package, const char* parameters);

// The extension of a document's file name, from its last dot on, or "."
// when the name has none; a dot in a folder name is not the file's.
const char* document_extension(const char* path);

// True when the path starts with "http://" or "https://" (any letter case).
bool is_web_address(const char* path);

// The folder of a path: the path up to its last backslash (a drive root
// keeps it). False, with `out` empty, for a path without a backslash or a
// folder that does not fit `size`.
bool folder_of(char* out, size_t size, const char* path);

// The command that opens `path` with a file type's open command: the
// command cut at its first placeholder ("%1" in double quotes, else %1
// alone), a space and the path. A path with a space in it is quoted, so that
// it stays one argument. False, with `out` empty, for an empty command or a
// result that does not fit `size`.
bool compose_document_command(char* out, size_t size, const char* command, const char* path);
