/*
 * Keeps a folder of configuration snapshots, one file per entry. Each file name carries a UTC time
 * stamp, the family's firmware mark, an entry number and the family's extension. Add numbers a new
 * entry one above the highest present, writes it through ReplaceFile, then trims the folder to
 * kHistoryKept entries. List rebuilds the entries from the file names alone, newest first. Rows
 * describes each entry against the next older one, and HistoryKeeper takes a snapshot before
 * programming.
 */
#include "settings/history.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "settings/family_rules.h"
#include "settings/verification.h"

namespace vane::settings {

namespace fs = std::filesystem;
using std::chrono::system_clock;

namespace {

constexpr const char *kFirmwareMark = "_fw";
// "20261213-055043-123": date, time and milliseconds in UTC.
constexpr size_t kStampLength = 19;

std::string Stamp(system_clock::time_point when) {
  // The millisecond count is split into whole seconds and a remainder; for example, 1500 ms gives
  // second 1 and a stamp ending in -500.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch());
  const std::time_t seconds = static_cast<std::time_t>(ms.count() / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[96];
  // tm_year counts from 1900 and tm_mon from 0, hence the corrections.
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d-%03d", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(ms.count() % 1000));
  return text;
}

// Bounds are not checked here, so callers must already know that from + count lies within text.
bool Digits(const std::string &text, size_t from, size_t count, int &value) {
  value = 0;
  for (size_t i = from; i < from + count; ++i) {
    if (text[i] < '0' || text[i] > '9') {
      return false;
    }
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

std::optional<system_clock::time_point> ParseStamp(const std::string &name) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  // The length test comes first, so the fixed positions up to index 18 can be read. Only the first
  // 19 characters are examined; the rest is left to ParseName.
  if (name.size() < kStampLength || name[8] != '-' || name[15] != '-' || !Digits(name, 0, 4, y) ||
      !Digits(name, 4, 2, mo) || !Digits(name, 6, 2, d) || !Digits(name, 9, 2, h) ||
      !Digits(name, 11, 2, mi) || !Digits(name, 13, 2, s) || !Digits(name, 16, 3, ms)) {
    return std::nullopt;
  }
  const std::chrono::year_month_day date{std::chrono::year(y), std::chrono::month(unsigned(mo)),
                                         std::chrono::day(unsigned(d))};
  // date.ok() rejects days such as the 31st of a 30-day month. A seconds value of 60 is accepted,
  // for a leap second.
  if (!date.ok() || h > 23 || mi > 59 || s > 60) {
    return std::nullopt;
  }
  // The clock's time type spans some 292 years either side of 1970; a date beyond it names no
  // moment the system could have written.
  using std::chrono::days;
  // One day of margin on each side keeps the added hours, minutes and milliseconds inside the
  // clock's range.
  constexpr auto kFirstDay = std::chrono::ceil<days>(system_clock::time_point::min()) + days(1);
  constexpr auto kLastDay = std::chrono::floor<days>(system_clock::time_point::max()) - days(1);
  const std::chrono::sys_days day(date);
  if (day < kFirstDay || day > kLastDay) {
    return std::nullopt;
  }
  return std::chrono::sys_days(date) + std::chrono::hours(h) + std::chrono::minutes(mi) +
         std::chrono::seconds(s) + std::chrono::milliseconds(ms);
}

// The entry number as it is written into a name: at least six digits, so that names of the same
// second sort as they were written.
std::string NumberText(uint64_t number) {
  const std::string digits = std::to_string(number);
  // This only pads: 7 becomes "000007", while 1234567 keeps its seven digits.
  return std::string(digits.size() < 6 ? 6 - digits.size() : 0, '0') + digits;
}

// An entry number: 1 to 18 digits, not all zeros.
std::optional<uint64_t> ParseNumber(const std::string &text) {
  // Eighteen digits stay below 2^64, so the accumulation cannot overflow. A text such as "000000"
  // parses to zero and is refused.
  if (text.empty() || text.size() > 18) {
    return std::nullopt;
  }
  uint64_t number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    number = number * 10 + static_cast<uint64_t>(c - '0');
  }
  return number > 0 ? std::optional<uint64_t>(number) : std::nullopt;
}

// An entry from a file name of the history's own form, with or without its number; nullopt for
// anything else.
std::optional<HistoryEntry> ParseName(const fs::path &path) {
  const std::string name = path.filename().string();
  const std::optional<system_clock::time_point> time = ParseStamp(name);
  const std::string mark = kFirmwareMark;
  // A name shorter than the stamp was already refused by ParseStamp, so the start position of
  // compare is in range.
  if (!time || name.compare(kStampLength, mark.size(), mark) != 0) {
    return std::nullopt;
  }
  // Families are tried in installation order, and the first whose firmware and extension both
  // match wins.
  for (const FamilyRules *rules : Families()) {
    const std::string head = name.substr(0, kStampLength) + mark + rules->firmware;
    const std::string extension = rules->historyFile.extension;
    // The size test keeps the extension compare from starting before the name begins.
    if (name.size() < head.size() + extension.size() || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - extension.size(), extension.size(), extension) != 0) {
      continue;
    }
    const std::string between =
        name.substr(head.size(), name.size() - head.size() - extension.size());
    uint64_t number = 0;
    // An empty middle is a name without a number, kept as entry number 0. Otherwise the middle
    // must be an underscore followed by a valid number, as in "_000007".
    if (!between.empty()) {
      const std::optional<uint64_t> parsed =
          between[0] == '_' ? ParseNumber(between.substr(1)) : std::nullopt;
      if (!parsed) {
        continue;
      }
      number = *parsed;
    }
    HistoryEntry e;
    e.path = path.string();
    e.time = *time;
    e.firmware = rules->firmware;
    e.family = rules->family;
    e.number = number;
    return e;
  }
  return std::nullopt;
}

}  // namespace

std::string FirmwareName(ReaderFamily family) {
  return RulesFor(family).firmware;
}

std::string HistoryEntry::TimeText() const {
  const std::time_t seconds = system_clock::to_time_t(time);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

History::History(System &system, std::string folder)
    : system_(system), folder_(std::move(folder)) {}

std::string History::Add(ReaderFamily family, std::span<const uint8_t> configuration,
                         system_clock::time_point when) {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) {
    return "Can't create the history folder " + folder_ + ": " + ec.message() + ".";
  }
  const FamilyRules &rules = RulesFor(family);
  // The order of writing, not the clock, says which entry is the newest.
  uint64_t number = 1;
  // The maximum is taken over every entry: with entries numbered 3 and 7 plus one unnumbered, the
  // new entry gets 8.
  for (const HistoryEntry &e : List()) {
    number = std::max(number, e.number + 1);
  }
  // Two entries within one millisecond must not share a file.
  std::string path;
  // While a file with the stamp already exists, the time moves on by one millisecond, for up to
  // 1000 tries.
  for (int tries = 0; tries < 1000; ++tries, when += std::chrono::milliseconds(1)) {
    path = system_.JoinPath(folder_, Stamp(when) + kFirmwareMark + rules.firmware + "_" +
                                         NumberText(number) + rules.historyFile.extension);
    if (!system_.FileExists(path)) {
      break;
    }
  }
  if (!system_.ReplaceFile(path, rules.historyFile.encode(configuration))) {
    return "Can't write the history file " + path + ".";
  }
  const std::vector<HistoryEntry> entries = List();
  // List sorts newest first, so every entry from position kHistoryKept on is older than the ones
  // kept and is removed. The file just written is never removed.
  for (size_t i = kHistoryKept; i < entries.size(); ++i) {
    // One left over is tried again at the next entry.
    if (entries[i].path != path) {
      fs::remove(entries[i].path, ec);
    }
  }
  return {};
}

std::vector<HistoryEntry> History::List() const {
  std::vector<HistoryEntry> entries;
  std::error_code ec;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) {
      continue;
    }
    if (std::optional<HistoryEntry> e = ParseName(it->path())) {
      entries.push_back(std::move(*e));
    }
  }
  // Higher numbers sort first. Equal numbers, such as several unnumbered names, fall back to the
  // later time and then to the greater path, so the order is total and repeatable.
  std::sort(entries.begin(), entries.end(), [](const HistoryEntry &a, const HistoryEntry &b) {
    if (a.number != b.number) {
      return a.number > b.number;
    }
    return a.time != b.time ? a.time > b.time : a.path > b.path;
  });
  return entries;
}

std::string History::Load(const HistoryEntry &entry, std::vector<uint8_t> &configuration) const {
  return RulesFor(entry.family).historyFile.load(system_, entry.path, configuration);
}

std::vector<HistoryRow> History::Rows() const {
  const std::vector<HistoryEntry> entries = List();
  // Every entry is loaded before any row is built, because each row also needs the next older
  // entry's bytes and error text.
  std::vector<std::vector<uint8_t>> bytes(entries.size());
  std::vector<std::string> errors(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    errors[i] = Load(entries[i], bytes[i]);
  }
  std::vector<HistoryRow> rows;
  for (size_t i = 0; i < entries.size(); ++i) {
    HistoryRow row{entries[i], {}};
    // Entries are newest first, so i + 1 is the entry written just before entry i; the last entry
    // has none.
    const size_t before = i + 1;
    if (!errors[i].empty()) {
      row.changes = errors[i];
    } else if (before == entries.size()) {
      row.changes = "First entry";
    } else if (!errors[before].empty()) {
      row.changes = "The entry before cannot be read";
    } else if (entries[before].family != entries[i].family) {
      row.changes = "Firmware " + entries[before].firmware + " before";
    } else {
      // Compare receives the older bytes first and the newer bytes second.
      row.changes = DifferenceNames(Compare(entries[i].family, bytes[before], bytes[i]));
      if (row.changes.empty()) {
        row.changes = "No change";
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string HistoryKeeper::KeepBeforeProgramming(ReaderFamily family, const Reader &read,
                                                 system_clock::time_point when) {
  // Without a history there is nothing to keep, and the empty text reports no error.
  if (history_ == nullptr) {
    return {};
  }
  // Bytes that are already known take precedence. read is called only when nothing is known and
  // read is set, and an empty result from it means the reader did not answer.
  std::optional<std::vector<uint8_t>> configuration = known_;
  if (!configuration && read) {
    configuration = read();
  }
  return configuration ? history_->Add(family, *configuration, when)
                       : "The reader did not answer when it was read for the history.";
}

std::string WithoutHistoryQuestion(const std::string &why) {
  return "What the reader holds now could not be kept in the configuration history, so it could "
         "not be brought back after this programming. " +
         why + "\n\nProgram anyway?";
}

}  // namespace vane::settings
