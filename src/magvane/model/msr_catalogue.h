#pragma once

#include <cstdint>
#include <span>

#include "settings/settings_catalogue.h"

namespace vane::magvane {

// The 256 bytes of a 2.00 (fw200) or 1.90 configuration as settings: group "Msr Setting" with
// the language, the delay and the option frames, the ten character fields in key tokens of the
// layout, the ten scan-code sequences; then what no setting covers.
settings::Catalogue DescribeMsr(std::span<const int32_t> cells, bool fw200);

}  // namespace vane::magvane
