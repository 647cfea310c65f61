#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "eepvane/channel/eeprom_transfer.h"
#include "settings/verification.h"

// Verification after the whole-image write: the reader never acknowledges a setting frame, so
// what it took is read back with the image read and compared, setting by setting, with what
// was sent.
//
//   const Verification v = VerifyEepromWrite(transfer, EepromBytes(image));
//   if (!v.Passed()) show v.Message() as an error; the write failed.
namespace vane::eepvane {

// The 128 EEPROM bytes with the image read, or nullopt. The transfer's waiting view shows the
// read's progress; the model is not touched.
std::optional<std::vector<uint8_t>> ReadEepromConfiguration(EepromTransfer &transfer);

// Read back and settings::Check in one; the write sends settings, not bytes, so only what the
// settings cover is compared.
settings::Verification VerifyEepromWrite(EepromTransfer &transfer, std::span<const uint8_t> sent);

}  // namespace vane::eepvane
