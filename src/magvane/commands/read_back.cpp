/*
 * Reads the reader's 256 configuration bytes with the two block reads and hands them to
 * settings::Check together with the bytes sent, or hands it nullopt when either read failed.
 */
#include "magvane/commands/read_back.h"

#include <array>

#include "magvane/commands/device_commands.h"

namespace vane::magvane {

std::optional<std::vector<uint8_t>> ReadMsrConfiguration(TransactionEngine &engine) {
  std::array<uint8_t, 256> bytes{};
  if (!ReadAllBlocks(engine, bytes)) {
    return std::nullopt;
  }
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

settings::Verification VerifyMsrProgram(TransactionEngine &engine, settings::ReaderFamily family,
                                        std::span<const uint8_t> sent) {
  return settings::Check(family, sent, ReadMsrConfiguration(engine));
}

}  // namespace vane::magvane
