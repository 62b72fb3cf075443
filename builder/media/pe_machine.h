// The machine a Windows program or library is built for, from its header.
#pragma once
#include <cstddef>
#include <cstdint>

namespace orvex::build {

constexpr uint16_t PE_MACHINE_I386 = 0x014C;
constexpr uint16_t PE_MACHINE_AMD64 = 0x8664;
constexpr uint16_t PE_MACHINE_ARM64 = 0xAA64;

// The COFF machine field of the PE file whose first `size` bytes are `head`;
// 0 when they are not the start of a PE file (or its header lies beyond them).
uint16_t pe_machine(const uint8_t* head, size_t size);

// A machine that only 64-bit Windows runs.
inline bool machine_is_64bit(uint16_t m) { return m == PE_MACHINE_AMD64 || m == PE_MACHINE_ARM64; }

}  // namespace orvex::build
