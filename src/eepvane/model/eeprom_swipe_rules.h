#pragma once

#include <cstdint>
#include <span>

#include "settings/reader_output.h"

namespace vane::eepvane {

// What a 1.7 reader sends for a swipe, from its 128 EEPROM bytes.
settings::ReaderOutput EepromReaderOutput(std::span<const int32_t> bytes);

}  // namespace vane::eepvane
