#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "eepvane/channel/eeprom_transfer.h"
#include "magvane/channel/transaction.h"
#include "settings/settings_catalogue.h"

// Verification after programming. The reader never acknowledges a block program or a setting
// frame, so the only way to know what it took is to read it back with the ordinary read
// commands and compare, setting by setting, with what was sent.
//
//   // magvane, after the block program of MsrTable:
//   const Verification v = VerifyMsrProgram(engine, FamilyForLayout(fw200), MsrBytes(table));
//   // eepvane, after the whole-image write of EepromImage:
//   const Verification v = VerifyEepromWrite(transfer, EepromBytes(image));
//   if (!v.Passed()) show v.Message() as an error; the operation failed.
//
// Neither function shows anything; the caller decides how to report. Both leave the programs'
// tables alone: the read-back lands in Verification::readBack only.
namespace vane::settings {

enum class VerifyOutcome {
  Match,       // the reader holds what was sent
  Mismatch,    // it answered, and some settings differ
  Unreadable,  // it did not answer the read-back: nothing is known
};

// A mismatch names this many settings, then "and N more".
inline constexpr size_t kMaxNamedDifferences = 10;
inline constexpr const char *kNotVerifiedText =
    "The programming could not be verified: the reader did not answer when it was read back. "
    "It may not hold the new settings.";
inline constexpr const char *kMismatchIntro =
    "Programming failed: the reader does not hold what was sent. These settings differ:";

struct Verification {
  VerifyOutcome outcome = VerifyOutcome::Match;
  // Setting by setting: before is what was sent, after what the reader holds.
  std::vector<SettingDifference> differences;
  // What the reader answered (empty when Unreadable).
  std::vector<uint8_t> readBack;

  bool Passed() const { return outcome == VerifyOutcome::Match; }
  // The message for the person: empty on a match, kNotVerifiedText when unreadable, else
  // kMismatchIntro and one line per setting, "name: sent (the reader holds: value)", at most
  // kMaxNamedDifferences of them, then "and N more".
  std::string Message() const;
};

// The comparison alone. readBack nullopt means the read-back failed. With writtenOnly, the
// bytes and bits no setting covers ("Other bytes", "Byte N, other bits") are left out: eepvane's
// write sends settings, not bytes, so the reader keeps its own values there.
Verification Check(ReaderFamily family, std::span<const uint8_t> sent,
                   const std::optional<std::vector<uint8_t>> &readBack, bool writtenOnly = false);

// Lines naming differences as Message() does, at most max of them then "and N more" (no intro).
std::string DifferenceLines(const std::vector<SettingDifference> &differences,
                            size_t max = kMaxNamedDifferences);
// Setting names only, joined by ", ", at most max of them then "and N more".
std::string DifferenceNames(const std::vector<SettingDifference> &differences,
                            size_t max = kMaxNamedDifferences);

// The reader's 256 configuration bytes with magvane's two block reads, or nullopt.
std::optional<std::vector<uint8_t>> ReadMsrConfiguration(magvane::TransactionEngine &engine);
// The 128 EEPROM bytes with eepvane's image read, or nullopt. The transfer's waiting view shows
// the read's progress; the model is not touched.
std::optional<std::vector<uint8_t>> ReadEepromConfiguration(eepvane::EepromTransfer &transfer);

// The bytes a block program sends for table cells 0..255 (each cut to its low byte).
std::vector<uint8_t> MsrBytes(std::span<const int32_t> table);
// The EEPROM bytes an image stands for (entries 0..127, low bytes).
std::vector<uint8_t> EepromBytes(const eepvane::Image &image);

// Read back and Check in one.
Verification VerifyMsrProgram(magvane::TransactionEngine &engine, ReaderFamily family,
                              std::span<const uint8_t> sent);
Verification VerifyEepromWrite(eepvane::EepromTransfer &transfer, std::span<const uint8_t> sent);

}  // namespace vane::settings
