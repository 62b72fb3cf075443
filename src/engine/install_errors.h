// The question that lets the user go on with a damaged file.
#pragma once

// Size of the buffer a question is filled into.
constexpr unsigned QUESTION_SIZE = 1024;

// A decoded file's size or checksum differs from its record: with /R it is
// accepted; otherwise question (7, 32) names item_path. True to install the
// file as decoded; false to stop (result 21, item_path as the argument).
bool report_checksum_error();
