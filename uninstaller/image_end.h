// Where the program image of a PE file ends (pure): the uninstall chain
// starts right behind it.
#pragma once
#include <stdint.h>

// How many of a PE file's first bytes its headers need at most here.
constexpr uint32_t PE_HEAD_SIZE = 4096;

// The end of the last section's raw data, read from the file's first
// `size` bytes; 0 when they do not hold a PE header and section table.
uint32_t pe_image_end(const uint8_t* head, uint32_t size);
