#pragma once

#include <cstdint>
#include <span>

#include "settings/settings_catalogue.h"

namespace vane::eepvane {

// The 128 EEPROM bytes as settings: one group per frame of the item rows, each item under its
// row label with the value its row shows, the scan-code switch; then what no item covers.
settings::Catalogue DescribeEeprom(std::span<const int32_t> cells);

}  // namespace vane::eepvane
