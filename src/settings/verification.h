#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "settings/settings_catalogue.h"

// Verification after programming. The reader never acknowledges a block program or a setting
// frame, so the only way to know what it took is to read it back with the ordinary read
// commands and compare, setting by setting, with what was sent.
//
//   const Verification v = Check(family, sent, readBack);   // readBack: nullopt if unanswered
//   if (!v.Passed()) show v.Message() as an error; the operation failed.
//
// Each family reads back with its own commands (magvane::VerifyMsrProgram,
// eepvane::VerifyEepromWrite). Nothing here shows anything; the caller decides how to report.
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

}  // namespace vane::settings
