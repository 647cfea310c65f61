/*
 * Reads the EEPROM image and returns its 128 bytes, or nullopt when the read fails. Verification
 * passes that result straight to the 1.7 family's settings check, against what was sent.
 */
#include "eepvane/commands/read_back.h"

#include "eepvane/model/eeprom_family.h"

namespace vane::eepvane {

std::optional<std::vector<uint8_t>> ReadEepromConfiguration(EepromTransfer &transfer) {
  if (!transfer.ReadEepromImage()) {
    return std::nullopt;
  }
  Image image{};
  UnpackReply(transfer.Reply(), image);
  return EepromBytes(image);
}

settings::Verification VerifyEepromWrite(EepromTransfer &transfer, std::span<const uint8_t> sent) {
  return settings::Check(settings::ReaderFamily::Fw17, sent, ReadEepromConfiguration(transfer),
                         true);
}

}  // namespace vane::eepvane
