#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "magvane/channel/transaction.h"
#include "settings/verification.h"

// Verification after a block program: the reader never acknowledges one, so what it took is
// read back with the two block reads and compared, setting by setting, with what was sent.
//
//   const Verification v = VerifyMsrProgram(engine, FamilyForLayout(fw200), MsrBytes(table));
//   if (!v.Passed()) show v.Message() as an error; the programming failed.
//
// Nothing is shown and the program's tables are left alone: the read-back lands in
// Verification::readBack only.
namespace vane::magvane {

// The reader's 256 configuration bytes with the two block reads, or nullopt.
std::optional<std::vector<uint8_t>> ReadMsrConfiguration(TransactionEngine &engine);

// Read back and settings::Check in one.
settings::Verification VerifyMsrProgram(TransactionEngine &engine, settings::ReaderFamily family,
                                        std::span<const uint8_t> sent);

}  // namespace vane::magvane
