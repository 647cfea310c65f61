#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "settings/history.h"

namespace vane::test {

// The bytes of the history's entry newestFirst places from the newest; a missing or unreadable
// entry fails the test.
inline std::vector<uint8_t> HistoryEntryBytes(const settings::History &history,
                                              size_t newestFirst) {
  std::vector<uint8_t> bytes;
  const std::vector<settings::HistoryEntry> entries = history.List();
  EXPECT_LT(newestFirst, entries.size());
  if (newestFirst < entries.size()) {
    EXPECT_EQ(history.Load(entries[newestFirst], bytes), "");
  }
  return bytes;
}

}  // namespace vane::test
