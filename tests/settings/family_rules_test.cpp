/*
 * Replaces the registered families with a two-byte toy family and checks that Describe, Compare
 * and History take their size, settings and file form from the FamilyRules alone. The ToyFamily
 * fixture saves the family list when it is constructed, installs the toy in SetUp and restores the
 * saved list in TearDown, so later tests see the real families again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "settings/family_rules.h"
#include "settings/history.h"
#include "support/fake_system.h"
#include "support/support.h"

// The settings code with a family of its own making: a two-byte reader whose one setting is the
// low nibble of byte 0. Nothing here depends on the real families' tables.
namespace vane::settings {
namespace {

// Only the low nibble of cell 0 is a setting; Finish shows the remaining bits, so 0xA5 gives
// "Volume: 5" and "Byte 0, other bits: 0xA0".
Catalogue DescribeToy(std::span<const int32_t> cells) {
  CatalogueBuilder b(cells);
  b.Add("Toy", "Volume", std::to_string(b.Cell(0) & 0x0F), 0, 1, 0x0F, true);
  return b.Finish();
}

ReaderOutput NoOutput(std::span<const int32_t>) {
  return {};
}

std::string EncodeToy(std::span<const uint8_t> configuration) {
  return HexByte(configuration[0]) + HexByte(configuration[1]);
}

// Any first token that is not four characters long gives a message naming the path; LoadToy reads
// back the four hex digits EncodeToy writes.
std::string LoadToy(System &, const std::string &path, std::vector<uint8_t> &configuration) {
  std::ifstream in(path);
  std::string text;
  if (!(in >> text) || text.size() != 4) {
    return "Can't read " + path + ".";
  }
  configuration = {static_cast<uint8_t>(std::stoi(text.substr(0, 2), nullptr, 16)),
                   static_cast<uint8_t>(std::stoi(text.substr(2, 2), nullptr, 16))};
  return {};
}

// Registered as Fw190 with firmware 9.9 and size 2, so entry names carry _fw9.9_ and end in .toy.
const FamilyRules kToy{ReaderFamily::Fw190, "9.9",    2,
                       DescribeToy,         NoOutput, {".toy", EncodeToy, LoadToy}};

class ToyFamily : public ::testing::Test {
 protected:
  void SetUp() override { UseFamilies({&kToy}); }
  void TearDown() override { UseFamilies(saved_); }

 private:
  std::vector<const FamilyRules *> saved_ = Families();
};

TEST_F(ToyFamily, TheCatalogueTakesTheFamilysSizeAndSettingsAndKeepsTheRestAsOtherBits) {
  // The third byte lies beyond the family's size of 2 and is left out of the catalogue.
  const std::vector<uint8_t> bytes = {0xA5, 0x07, 0xFF};  // one byte more than the family has
  const Catalogue c = Describe(ReaderFamily::Fw190, bytes);
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].Line(), "Volume: 5");
  EXPECT_EQ(c[1].Line(), "Byte 0, other bits: 0xA0");
  EXPECT_EQ(c[2].Line(), "Byte 1: 0x07");
  const std::vector<uint8_t> louder = {0xA6, 0x07};
  const std::vector<SettingDifference> d = Compare(ReaderFamily::Fw190, bytes, louder);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].after.Line(), "Volume: 6");
}

TEST_F(ToyFamily, TheHistoryNamesWritesAndReadsEntriesInTheFamilysOwnForm) {
  test::TempFolder folder;
  FakeSystem system{folder.path()};
  const std::string dir = folder.File("history");
  std::filesystem::create_directories(dir);
  // An entry of a family this program does not speak is neither listed nor removed.
  const std::string other = dir + "/20261213-055043-000_fw2.00_000005.DAT";
  std::ofstream(other) << "not ours";
  History history(system, dir);
  const auto when = std::chrono::system_clock::time_point(std::chrono::seconds(1797141043));
  ASSERT_EQ(history.Add(ReaderFamily::Fw190, std::vector<uint8_t>{0x03, 0x10}, when), "");
  ASSERT_EQ(history.Add(ReaderFamily::Fw190, std::vector<uint8_t>{0x04, 0x10}, when), "");
  const std::vector<HistoryRow> rows = history.Rows();
  ASSERT_EQ(rows.size(), 2u);
  // The second add gets number 000002, and rows come newest first.
  EXPECT_EQ(std::filesystem::path(rows[0].entry.path).filename(),
            "20261213-055043-000_fw9.9_000002.toy");
  EXPECT_EQ(rows[0].entry.firmware, "9.9");
  EXPECT_EQ(rows[0].changes, "Volume");
  EXPECT_EQ(rows[1].changes, "First entry");
  std::vector<uint8_t> back;
  ASSERT_EQ(history.Load(rows[0].entry, back), "");
  EXPECT_EQ(back, (std::vector<uint8_t>{0x04, 0x10}));
  EXPECT_TRUE(std::filesystem::exists(other));
}

}  // namespace
}  // namespace vane::settings
