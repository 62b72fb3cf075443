// The version of Orvex: the builder's --version and the engine's log name it.
#pragma once

namespace orvex {

constexpr const char* ORVEX_VERSION = "1.0";

}  // namespace orvex
