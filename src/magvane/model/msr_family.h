#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "settings/family_rules.h"

// The 2.00 and 1.90 readers as the settings code knows them: their catalogue, swipe output and
// history files (magvane's 2050-value text).
namespace vane::magvane {

const settings::FamilyRules &Fw200Rules();
const settings::FamilyRules &Fw190Rules();

// The bytes a block program sends for table cells 0..255 (each cut to its low byte).
std::vector<uint8_t> MsrBytes(std::span<const int32_t> table);

}  // namespace vane::magvane
