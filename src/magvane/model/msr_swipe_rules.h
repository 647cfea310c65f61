#pragma once

#include <cstdint>
#include <span>

#include "settings/reader_output.h"

namespace vane::magvane {

// What a 2.00 (fw200) or 1.90 reader sends for a swipe, from its 256 configuration bytes.
settings::ReaderOutput MsrReaderOutput(std::span<const int32_t> cells, bool fw200);

}  // namespace vane::magvane
