#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/system.h"
#include "settings/settings_catalogue.h"

// The configuration history: before every programming, what the reader held is kept as one file
// in the program's own format, so a person can always get back to it (open it like any
// configuration file, or restore it from the history window).
//
//   History history(system, folder);                 // folder: created on the first Add
//   history.Add(ReaderFamily::Fw200, bytes, std::chrono::system_clock::now());
//   for (const HistoryRow &row : history.Rows()) ...  // newest first, with what changed
//   std::vector<uint8_t> bytes;
//   history.Load(row.entry, bytes);
//
// Files are named by time (UTC, to the millisecond), firmware and the entry's number in the
// order of writing, "20261213-055043-123_fw2.00_000042.DAT": 2.00 and 1.90 entries hold
// magvane's 2050-value text (the reader's bytes in the MSR area, as a main-menu read leaves the
// image), 1.7 entries eepvane's 512-byte settings file (".eep"). The newest kHistoryKept entries
// by that number are kept: a clock that jumps (set back after it ran ahead, a real-time clock
// that lost its battery) neither reorders the entries nor removes the one just written. Entries
// named without a number (written before the history counted them) are older than every
// numbered one and ordered by their time among themselves. Files of other names in the folder,
// and names whose time lies outside what the system's clock can hold, are left alone.
namespace vane::settings {

inline constexpr size_t kHistoryKept = 100;

struct HistoryEntry {
  std::string path;
  std::chrono::system_clock::time_point time;
  std::string firmware;  // "2.00", "1.90" or "1.7"
  ReaderFamily family = ReaderFamily::Fw200;
  uint64_t number = 0;  // its place in the order of writing, from 1; 0 for an entry of no number

  // The time as a person reads it, in local time: "2026-12-13 06:50:43".
  std::string TimeText() const;
};

struct HistoryRow {
  HistoryEntry entry;
  // What changed against the entry before it, by setting name (DifferenceNames), "No change",
  // "First entry", "Firmware 1.90 before" or, for an entry that cannot be read, why.
  std::string changes;
};

// "2.00", "1.90" or "1.7".
std::string FirmwareName(ReaderFamily family);

class History {
 public:
  History(System &system, std::string folder);

  const std::string &Folder() const { return folder_; }

  // Keeps a configuration (ConfigurationSize(family) bytes) as the newest entry and removes the
  // oldest beyond kHistoryKept, never this one. Empty on success, else an error text naming the
  // file.
  std::string Add(ReaderFamily family, std::span<const uint8_t> configuration,
                  std::chrono::system_clock::time_point when);
  // The entries, newest (last written) first. A missing folder has none.
  std::vector<HistoryEntry> List() const;
  // The entries with what changed, newest first.
  std::vector<HistoryRow> Rows() const;
  // An entry's configuration. Empty on success, else an error text naming the file.
  std::string Load(const HistoryEntry &entry, std::vector<uint8_t> &configuration) const;

 private:
  System &system_;
  std::string folder_;
};

// Keeps a history entry before each programming, as both programs do: what the reader was last
// seen to hold in this run when nothing was programmed since, otherwise a read made for the
// purpose. When it cannot be kept the programming waits for the person's word
// (WithoutHistoryQuestion): nothing is sent before it.
class HistoryKeeper {
 public:
  using Reader = std::function<std::optional<std::vector<uint8_t>>()>;

  // Without a history nothing is kept (and no read is made).
  void SetHistory(History *history) { history_ = history; }
  History *GetHistory() const { return history_; }

  // The reader was read and holds these bytes.
  void Seen(std::vector<uint8_t> configuration) { known_ = std::move(configuration); }
  // Something was sent to the reader: what was seen before no longer counts.
  void Programmed() { known_.reset(); }
  const std::optional<std::vector<uint8_t>> &Known() const { return known_; }

  // Keeps the reader's configuration before a programming, reading it with read when nothing
  // is known. Empty when it was kept (or there is no history); otherwise why not.
  std::string KeepBeforeProgramming(ReaderFamily family, const Reader &read,
                                    std::chrono::system_clock::time_point when);

 private:
  History *history_ = nullptr;
  std::optional<std::vector<uint8_t>> known_;
};

// The question the windows ask when what the reader holds could not be kept; No (the default,
// and Esc) sends nothing.
std::string WithoutHistoryQuestion(const std::string &why);

}  // namespace vane::settings
