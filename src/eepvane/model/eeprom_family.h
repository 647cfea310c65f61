#pragma once

#include <cstdint>
#include <vector>

#include "eepvane/channel/eeprom_transfer.h"
#include "settings/family_rules.h"

// The 1.7 reader as the settings code knows it: its catalogue, swipe output and history files
// (eepvane's 512-byte settings file).
namespace vane::eepvane {

const settings::FamilyRules &Fw17Rules();

// The EEPROM bytes an image stands for (entries 0..127, low bytes).
std::vector<uint8_t> EepromBytes(const Image &image);

}  // namespace vane::eepvane
