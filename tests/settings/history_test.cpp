/*
 * Checks History, a folder of configuration files named by time, firmware, running number and
 * family extension, and HistoryKeeper, which saves the reader's configuration before it is
 * programmed. List and Rows come newest first, with order following the running number rather than
 * the time in the name, and Rows compares each entry with the one before. HistoryFixture builds
 * its members in declaration order, so the temporary folder exists before the FakeSystem and the
 * History on data/history inside it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "magvane/model/config_files.h"
#include "settings/history.h"
#include "support/fake_system.h"
#include "support/support.h"
#include "virtualreader/firmware.h"

namespace vane::settings {
namespace {

using std::chrono::milliseconds;
using std::chrono::system_clock;

// 2026-12-13 05:50:43 UTC
const system_clock::time_point kStart = system_clock::time_point(std::chrono::seconds(1797141043));

struct HistoryFixture {
  test::TempFolder folder;
  FakeSystem system{folder.path()};
  std::string dir = folder.File("data/history");
  History history{system, dir};
};

std::vector<uint8_t> Factory(ReaderFamily family) {
  return family == ReaderFamily::Fw17 ? FactoryEeprom() : FactoryConfigMemory();
}

class HistoryEveryFamily : public ::testing::TestWithParam<ReaderFamily> {};

TEST_P(HistoryEveryFamily, AnEntryHoldsTheConfigurationByteForByteUnderItsTimeAndFirmware) {
  HistoryFixture f;
  std::vector<uint8_t> bytes = Factory(GetParam());
  for (size_t i = 0; i < bytes.size(); ++i) {
    // XOR with i*37, cut to a byte, changes most factory bytes, so a load that returned factory
    // data would fail the comparison.
    bytes[i] = static_cast<uint8_t>(bytes[i] ^ (i * 37));
  }
  ASSERT_EQ(f.history.Add(GetParam(), bytes, kStart + milliseconds(7)), "");
  const std::vector<HistoryEntry> entries = f.history.List();
  ASSERT_EQ(entries.size(), 1u);
  const std::string ext = GetParam() == ReaderFamily::Fw17 ? ".eep" : ".DAT";
  EXPECT_EQ(std::filesystem::path(entries[0].path).filename(),
            "20261213-055043-007_fw" + FirmwareName(GetParam()) + "_000001" + ext);
  EXPECT_EQ(entries[0].family, GetParam());
  EXPECT_EQ(entries[0].time, kStart + milliseconds(7));
  std::vector<uint8_t> back;
  ASSERT_EQ(f.history.Load(entries[0], back), "");
  EXPECT_EQ(back, bytes);
}

INSTANTIATE_TEST_SUITE_P(History, HistoryEveryFamily,
                         ::testing::Values(ReaderFamily::Fw200, ReaderFamily::Fw190,
                                           ReaderFamily::Fw17),
                         [](const auto &info) {
                           // Dots are removed because gtest parameter names allow only letters,
                           // digits and underscores, so firmware 2.00 gives Firmware200.
                           std::string name = "Firmware" + FirmwareName(info.param);
                           std::erase(name, '.');
                           return name;
                         });

// A Fw200 entry reads as image text: its 256 bytes land from kMsrAreaStart on, and the flags cell
// says they were read from the device.
TEST(History, AMagvaneEntryOpensAsAConfigurationFileReadFromTheReader) {
  HistoryFixture f;
  const std::vector<uint8_t> bytes = FactoryConfigMemory();
  ASSERT_EQ(f.history.Add(ReaderFamily::Fw200, bytes, kStart), "");
  magvane::ImageCells cells{};
  ASSERT_EQ(magvane::LoadImageText(f.system, f.history.List()[0].path, cells), "");
  for (size_t i = 0; i < 256; ++i) {
    EXPECT_EQ(cells[magvane::kMsrAreaStart + i], bytes[i]) << i;
  }
  EXPECT_EQ(cells[magvane::kImageFlagsCell], magvane::kFlagsDeviceRead);
}

// Four adds plus a foreign file give five rows. The file numbered 5 is newest and, being no
// configuration, its row names it. The Fw190 entry after a Fw200 one reports the firmware change,
// and the same bytes twice give "No change".
TEST(History, RowsSayNewestFirstWhatChangedAgainstTheEntryBefore) {
  HistoryFixture f;
  std::vector<uint8_t> a = FactoryConfigMemory();
  std::vector<uint8_t> b = a;
  b[68] = '1';
  ASSERT_EQ(f.history.Add(ReaderFamily::Fw200, a, kStart), "");
  ASSERT_EQ(f.history.Add(ReaderFamily::Fw200, b, kStart + milliseconds(1)), "");
  ASSERT_EQ(f.history.Add(ReaderFamily::Fw200, b, kStart + milliseconds(2)), "");
  ASSERT_EQ(f.history.Add(ReaderFamily::Fw190, b, kStart + milliseconds(3)), "");
  test::WriteWholeFile(f.dir + "/20261213-055043-004_fw2.00_000005.DAT", "not a configuration");
  // Not an entry name, so it becomes no row and is not removed.
  test::WriteWholeFile(f.dir + "/notes.txt", "left alone");

  std::vector<std::string> changes;
  for (const HistoryRow &row : f.history.Rows()) {
    changes.push_back(row.changes);
  }
  ASSERT_EQ(changes.size(), 5u);
  EXPECT_NE(changes[0].find("20261213-055043-004_fw2.00_000005.DAT"), std::string::npos)
      << changes[0];
  EXPECT_EQ(changes[1], "Firmware 2.00 before");
  EXPECT_EQ(changes[2], "No change");
  EXPECT_EQ(changes[3], "Language Settings");
  EXPECT_EQ(changes[4], "First entry");
}

// 103 adds keep kHistoryKept entries: the three oldest, at 0 to 2 ms, are removed, so the oldest
// kept is at 3 ms. Three adds in one millisecond still give three files, the last numbered 103.
TEST(History, OnlyTheNewestHundredAreKeptAndOtherFilesAreLeftAlone) {
  HistoryFixture f;
  const std::vector<uint8_t> bytes = FactoryEeprom();
  std::filesystem::create_directories(f.dir);
  test::WriteWholeFile(f.dir + "/notes.txt", "left alone");
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(f.history.Add(ReaderFamily::Fw17, bytes, kStart + milliseconds(i)), "");
  }
  // Three within one millisecond: none may overwrite another.
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(f.history.Add(ReaderFamily::Fw17, bytes, kStart + milliseconds(200)), "");
  }
  const std::vector<HistoryEntry> entries = f.history.List();
  ASSERT_EQ(entries.size(), kHistoryKept);
  EXPECT_EQ(entries.front().time, kStart + milliseconds(200));
  EXPECT_EQ(entries.front().number, 103u);
  EXPECT_EQ(entries[2].time, kStart + milliseconds(200));
  EXPECT_EQ(entries.back().time, kStart + milliseconds(3));
  EXPECT_TRUE(std::filesystem::exists(f.dir + "/notes.txt"));
}

// Entries a year ahead would sort first by time, yet the two written last come first because the
// running number decides.
TEST(History, TheNewestAreThoseLastWrittenWhateverTheClockSaid) {
  HistoryFixture f;
  const std::vector<uint8_t> bytes = FactoryConfigMemory();
  std::filesystem::create_directories(f.dir);
  // Entries of a clock that ran a year ahead, some named before entries had numbers.
  const auto ahead = kStart + std::chrono::hours(24 * 365);
  for (int i = 0; i < 3; ++i) {
    // These names have no number part; they are still entries, and they are removed before
    // numbered ones.
    test::WriteWholeFile(f.dir + "/20280101-00000" + std::to_string(i) + "-000_fw2.00.DAT", "x");
  }
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(f.history.Add(ReaderFamily::Fw200, bytes, ahead + milliseconds(i)), "");
  }
  // The clock is right again.
  std::vector<uint8_t> now = bytes;
  now[68] = '2';
  ASSERT_EQ(f.history.Add(ReaderFamily::Fw200, now, kStart), "");
  ASSERT_EQ(f.history.Add(ReaderFamily::Fw200, bytes, kStart + milliseconds(1)), "");
  const std::vector<HistoryEntry> entries = f.history.List();
  ASSERT_EQ(entries.size(), kHistoryKept);
  EXPECT_EQ(entries[0].time, kStart + milliseconds(1));
  EXPECT_EQ(entries[1].time, kStart);
  std::vector<uint8_t> back;
  ASSERT_EQ(f.history.Load(entries[1], back), "");
  EXPECT_EQ(back, now);
  // The unnumbered went first, then the first two written of the numbered ones.
  EXPECT_EQ(entries.back().time, ahead + milliseconds(2));
  EXPECT_EQ(entries.back().number, 3u);
}

// Only the name with number 3 is accepted. The others have a time outside what system_clock holds,
// number 0, or a number part that is not plain decimal or is too long.
TEST(History, NamesOfTimesTheClockCannotHoldAreNoEntries) {
  HistoryFixture f;
  std::filesystem::create_directories(f.dir);
  for (const char *name :
       {"30001213-055043-000_fw2.00.DAT", "99991231-235959-999_fw2.00_000007.DAT",
        "15000101-000000-000_fw1.7.eep", "20261213-055043-000_fw2.00_000000.DAT",
        "20261213-055043-000_fw2.00_0x1.DAT", "20261213-055043-000_fw2.00_.DAT",
        "20261213-055043-000_fw2.00_1234567890123456789.DAT"}) {
    test::WriteWholeFile(f.dir + "/" + name, "x");
  }
  test::WriteWholeFile(f.dir + "/22001213-055043-000_fw2.00_000003.DAT", "x");
  const std::vector<HistoryEntry> entries = f.history.List();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].number, 3u);
  // The next add continues from the highest number found, so it gets 4 and is listed first despite
  // its earlier time.
  ASSERT_EQ(f.history.Add(ReaderFamily::Fw200, FactoryConfigMemory(), kStart), "");
  EXPECT_EQ(f.history.List()[0].number, 4u);
  EXPECT_EQ(f.history.List()[0].time, kStart);
}

// Without SetHistory the keeper neither reads nor writes. After Seen it saves the seen bytes
// without reading, and after Programmed it must read again. A failure returns a message naming the
// folder on every call.
TEST(History, AnEntryThatCannotBeWrittenIsSaidEachTimeAndTheKnownConfigurationSavesARead) {
  HistoryFixture f;
  HistoryKeeper keeper;
  int reads = 0;
  const HistoryKeeper::Reader read = [&reads]() -> std::optional<std::vector<uint8_t>> {
    ++reads;
    return FactoryConfigMemory();
  };
  EXPECT_EQ(keeper.KeepBeforeProgramming(ReaderFamily::Fw200, read, kStart), "");
  EXPECT_EQ(reads, 0) << "no history, no read";

  keeper.SetHistory(&f.history);
  std::vector<uint8_t> seen = FactoryConfigMemory();
  seen[68] = '2';
  keeper.Seen(seen);
  EXPECT_EQ(keeper.KeepBeforeProgramming(ReaderFamily::Fw200, read, kStart), "");
  EXPECT_EQ(reads, 0);
  // After programming, the reader no longer holds what was seen, so the next keep calls read once.
  keeper.Programmed();
  EXPECT_EQ(keeper.KeepBeforeProgramming(ReaderFamily::Fw200, read, kStart), "");
  EXPECT_EQ(reads, 1);
  std::vector<uint8_t> first;
  const std::vector<HistoryEntry> entries = f.history.List();
  ASSERT_EQ(entries.size(), 2u);
  // entries[1] is the older entry, the one saved from seen.
  ASSERT_EQ(f.history.Load(entries[1], first), "");
  EXPECT_EQ(first, seen);

  // The history folder's place is taken by a file.
  HistoryFixture broken;
  // A plain file named data sits where the history folder's parent must be created, so saving
  // fails.
  test::WriteWholeFile(broken.folder.File("data"), "");
  keeper.SetHistory(&broken.history);
  const std::string message = keeper.KeepBeforeProgramming(ReaderFamily::Fw200, read, kStart);
  EXPECT_NE(message.find(broken.dir), std::string::npos) << message;
  EXPECT_EQ(keeper.KeepBeforeProgramming(ReaderFamily::Fw200, read, kStart), message)
      << "every programming asks again";
  const HistoryKeeper::Reader silent = [] { return std::optional<std::vector<uint8_t>>(); };
  keeper.SetHistory(&f.history);
  // A reader that returns nothing also gives a message, since there is no configuration to keep.
  EXPECT_NE(keeper.KeepBeforeProgramming(ReaderFamily::Fw200, silent, kStart), "");
  EXPECT_NE(WithoutHistoryQuestion(message).find(message), std::string::npos);
}

}  // namespace
}  // namespace vane::settings
