/*
 * Checks the settings catalogue that Describe builds from a configuration, for each of the three
 * reader families and for single display lines. The EveryFamily tests use factory, seeded random
 * and all-zero configurations. They check that every bit has exactly one owning setting, that the
 * catalogue's shape does not depend on the byte values, and that Compare reports exactly the
 * settings whose bits changed. CatalogueLines writes chosen bytes over the factory configuration
 * and looks for one exact line within one group.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "settings/settings_catalogue.h"
#include "virtualreader/firmware.h"

namespace vane::settings {
namespace {

// Gives each family a readable suffix for the generated test names; the final return covers a
// value the switch does not list.
const char *FamilyName(ReaderFamily family) {
  switch (family) {
    case ReaderFamily::Fw200:
      return "Fw200";
    case ReaderFamily::Fw190:
      return "Fw190";
    case ReaderFamily::Fw17:
      return "Fw17";
  }
  return "?";
}

// Only Fw17 starts from FactoryEeprom; Fw200 and Fw190 share FactoryConfigMemory, so they start
// from the same bytes and differ only in how the catalogue reads them.
std::vector<uint8_t> Factory(ReaderFamily family) {
  return family == ReaderFamily::Fw17 ? FactoryEeprom() : FactoryConfigMemory();
}

// A seeded mt19937 gives the same bytes on every run for one seed. The cast keeps only the low
// eight bits of each 32-bit draw.
std::vector<uint8_t> Scrambled(ReaderFamily family, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(ConfigurationSize(family));
  for (uint8_t &b : bytes) {
    b = static_cast<uint8_t>(random());
  }
  return bytes;
}

class EveryFamily : public ::testing::TestWithParam<ReaderFamily> {};

TEST_P(EveryFamily, EveryBitOfEveryByteBelongsToExactlyOneSetting) {
  const ReaderFamily family = GetParam();
  const size_t size = ConfigurationSize(family);
  // Three inputs with unrelated values. If ownership depended on the bytes, one of them would
  // likely show a bit with zero or two owners.
  for (const auto &bytes : {Factory(family), Scrambled(family, 7), std::vector<uint8_t>(size, 0)}) {
    // One counter per bit, at index byte*8+bit; for example, byte 3 bit 5 is counter 29.
    std::vector<int> owners(size * 8, 0);
    for (const Setting &s : Describe(family, bytes)) {
      // storedBits holds, for each byte a setting spans, that byte ANDed with the setting's single
      // mask, so both lists have one entry per byte.
      ASSERT_EQ(s.storedBits.size(), s.bytes.size()) << s.name;
      for (size_t i = 0; i < s.bytes.size(); ++i) {
        const int b = s.bytes[i];
        ASSERT_GE(b, 0);
        ASSERT_LT(static_cast<size_t>(b), size) << s.name;
        EXPECT_EQ(s.storedBits[i], bytes[static_cast<size_t>(b)] & s.mask) << s.name;
        for (int bit = 0; bit < 8; ++bit) {
          if (s.mask & (1 << bit)) {
            ++owners[static_cast<size_t>(b) * 8 + static_cast<size_t>(bit)];
          }
        }
      }
    }
    // A count of 0 means no setting shows the bit, and a count of 2 or more means settings
    // overlap. Counter 29 prints as byte 3 bit 5.
    for (size_t i = 0; i < owners.size(); ++i) {
      EXPECT_EQ(owners[i], 1) << "byte " << i / 8 << " bit " << i % 8;
    }
  }
}

// Settings at the same position in two unrelated catalogues must cover the same group, name, bytes
// and mask; only their values may differ.
TEST_P(EveryFamily, ShapeDependsOnlyOnTheFamilyAndNamesAreUniqueInTheirGroup) {
  const ReaderFamily family = GetParam();
  const Catalogue a = Describe(family, Factory(family));
  const Catalogue b = Describe(family, Scrambled(family, 11));
  ASSERT_EQ(a.size(), b.size());
  std::map<std::string, int> seen;
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].group, b[i].group);
    EXPECT_EQ(a[i].name, b[i].name);
    EXPECT_EQ(a[i].bytes, b[i].bytes);
    EXPECT_EQ(a[i].mask, b[i].mask);
    // The key joins group and name with " / ", so one name may appear in two groups but only once
    // within a group.
    EXPECT_EQ(++seen[a[i].group + " / " + a[i].name], 1) << a[i].group << " / " << a[i].name;
  }
}

// Flips each of the size*8 factory bits alone and expects one difference, from the setting that
// owns that bit, with changed value text.
TEST_P(EveryFamily, OneChangedBitIsExactlyOneDifferenceThatReadsDifferently) {
  const ReaderFamily family = GetParam();
  const std::vector<uint8_t> base = Factory(family);
  const Catalogue before = Describe(family, base);
  for (size_t byte = 0; byte < base.size(); ++byte) {
    for (int bit = 0; bit < 8; ++bit) {
      std::vector<uint8_t> changed = base;
      // XOR with 1<<bit flips only that bit; for example, bit 3 of 0x05 gives 0x0D.
      changed[byte] ^= static_cast<uint8_t>(1 << bit);
      const auto differences = Compare(before, Describe(family, changed));
      ASSERT_EQ(differences.size(), 1u) << "byte " << byte << " bit " << bit;
      const SettingDifference &d = differences.front();
      EXPECT_NE(std::find(d.after.bytes.begin(), d.after.bytes.end(), static_cast<int>(byte)),
                d.after.bytes.end());
      EXPECT_TRUE(d.after.mask & (1 << bit));
      // If a flipped bit left the text unchanged, that bit would be invisible in the catalogue's
      // lines.
      EXPECT_NE(d.before.value, d.after.value) << d.after.name << " byte " << byte;
    }
  }
}

// Complements four bytes, including the first and the family's last, and expects Compare to list
// exactly the settings owning any of their bits, in catalogue order.
TEST_P(EveryFamily, ComparisonFindsExactlyTheSettingsOfTheChangedBytes) {
  const ReaderFamily family = GetParam();
  const std::vector<uint8_t> before = Scrambled(family, 3);
  EXPECT_TRUE(Compare(family, before, before).empty());

  std::vector<uint8_t> after = before;
  const std::vector<size_t> changedBytes = {0, 49, 70, ConfigurationSize(family) - 1};
  for (size_t b : changedBytes) {
    // Complementing changes every bit of the byte, so every setting with a non-zero mask there
    // must differ.
    after[b] = static_cast<uint8_t>(~after[b]);
  }
  std::vector<int> expected;
  for (const Setting &s : Describe(family, before)) {
    for (size_t b : changedBytes) {
      // A setting with mask 0 owns no bits and cannot change. The break adds a setting spanning
      // several changed bytes only once.
      if (std::find(s.bytes.begin(), s.bytes.end(), static_cast<int>(b)) != s.bytes.end() &&
          s.mask != 0) {
        // A setting is keyed by its first byte and its mask; for example, byte 49 with mask 0x02
        // gives 49*256+2 = 12546.
        expected.push_back(s.bytes.front() * 256 + s.mask);
        break;
      }
    }
  }
  std::vector<int> found;
  for (const SettingDifference &d : Compare(family, before, after)) {
    found.push_back(d.before.bytes.front() * 256 + d.before.mask);
  }
  // Comparing the vectors checks the order as well as the members.
  EXPECT_EQ(found, expected);
}

INSTANTIATE_TEST_SUITE_P(Families, EveryFamily,
                         ::testing::Values(ReaderFamily::Fw200, ReaderFamily::Fw190,
                                           ReaderFamily::Fw17),
                         [](const auto &info) { return std::string(FamilyName(info.param)); });

// The bytes are written over the family's factory configuration, and then some setting in group
// must show exactly line.
struct LineCase {
  const char *name;
  ReaderFamily family;
  std::vector<std::pair<int, uint8_t>> bytes;  // written over the factory configuration
  std::string group;
  std::string line;
};

// Lets gtest print a failing case by its name instead of by the struct's raw bytes.
void PrintTo(const LineCase &c, std::ostream *os) {
  *os << c.name;
}

class CatalogueLines : public ::testing::TestWithParam<LineCase> {};

// Collects every line of the group, so a case fixes only group and text, not a position; on
// failure the message lists the whole group.
TEST_P(CatalogueLines, ShowsTheSettingAsTheWindowDoes) {
  const LineCase &c = GetParam();
  std::vector<uint8_t> bytes = Factory(c.family);
  // Later pairs overwrite earlier ones at the same index, and each index must lie below the
  // factory size because operator[] does no bounds check.
  for (const auto &[index, value] : c.bytes) {
    bytes[static_cast<size_t>(index)] = value;
  }
  std::vector<std::string> lines;
  for (const Setting &s : Describe(c.family, bytes)) {
    if (s.group == c.group) {
      lines.push_back(s.Line());
    }
  }
  EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end())
      << "group \"" << c.group << "\" holds:\n"
      << ::testing::PrintToString(lines);
}

// These must equal Setting::group exactly, because lines are filtered by string equality.
const char *const kMsr = "Msr Setting";
const char *const kChars = "Preamble / Postamble Characters";
const char *const kScan = "SCAN CODES for Preamble and Postamble (SCAN Set 2)";
const char *const kOther = "Other bytes";
constexpr ReaderFamily k200 = ReaderFamily::Fw200;
constexpr ReaderFamily k190 = ReaderFamily::Fw190;
constexpr ReaderFamily k17 = ReaderFamily::Fw17;

// Several cases write the same byte to check two settings that share it: byte 49 = 0x02 gives
// track 2 Enable and track 1 Disable, and byte 128 = 0x05 gives both the scancode format and
// break-only output. Bits no setting claims show under Other bytes masked, so byte 70 = 3 leaves
// 0x02. A value a setting cannot name prints its raw byte in brackets, as with (0x1A). Expected
// lines, including the double space in "Msr  Preamble", must match character for character.
INSTANTIATE_TEST_SUITE_P(
    Configurations, CatalogueLines,
    ::testing::Values(
        LineCase{"TrackTwoOnly", k200, {{49, 0x02}}, kMsr, "MSR Track 2 Data Output: Enable"},
        LineCase{"TrackOneOff", k200, {{49, 0x02}}, kMsr, "MSR Track 1 Data Output: Disable"},
        LineCase{"SentinelsOff", k190, {{49, 0x07}}, kMsr, "Transmit Sentinels: No"},
        LineCase{"LanguageUk", k200, {{68, '1'}}, kMsr, "Language Settings: UK"},
        LineCase{"LanguageJapan", k190, {{68, '7'}}, kMsr, "Language Settings: JAPAN"},
        LineCase{"LanguageOutsideTheListShowsUsAndTheByte",
                 k200,
                 {{68, 0}},
                 kMsr,
                 "Language Settings: US (0x00)"},
        LineCase{"DelayIsBcd", k200, {{40, 0x25}}, kMsr, "MSR Data Output Delay in ms: 25"},
        LineCase{"DelayBelowTen", k200, {{40, 0x09}}, kMsr, "MSR Data Output Delay in ms: 9"},
        LineCase{"DelayThatIsNoNumber",
                 k200,
                 {{40, 0x1A}},
                 kMsr,
                 "MSR Data Output Delay in ms: 1: (0x1A)"},
        LineCase{"ErrorBeepOff", k200, {{70, 0}}, kMsr, "Msr Error Beep: No"},
        LineCase{"ErrorBeepsOtherBits", k200, {{70, 3}}, kOther, "Byte 70, other bits: 0x02"},
        LineCase{"GoodReadBeepOff", k200, {{2, 0x04}}, kMsr, "Beep after Good Read: No"},
        LineCase{"HiddenMsrFunction", k200, {{2, 0x80}}, kMsr, "Msr Function: Disable"},
        LineCase{"ScanCodesAndBreakOnly",
                 k200,
                 {{128, 0x05}},
                 kMsr,
                 "MSR Preamble and Postamble Output Format: Send as Scancode"},
        LineCase{"BreakOnly", k200, {{128, 0x05}}, kMsr, "MSR Data Output Way: Break Code Only"},
        LineCase{"BothOutputWayBits",
                 k200,
                 {{128, 0x06}},
                 kMsr,
                 "MSR Data Output Way: no choice (0x06)"},
        LineCase{"LrcWith200", k200, {{128, 0x08}}, kMsr, "LRC Output: Yes"},
        LineCase{
            "LrcBitIsNoSettingWith190", k190, {{128, 0x08}}, kOther, "Byte 128, other bits: 0x08"},
        LineCase{"TrackPreambleInTokens",
                 k200,
                 {{71, 150}, {72, 'A'}, {73, 'B'}},
                 kChars,
                 "Track 1 Preamble: {F1}AB"},
        LineCase{
            "DataPreambleOf200", k200, {{3, 'X'}, {4, 13}}, kChars, "Msr Data Preamble: X{CR}"},
        LineCase{"DataPreambleOf190",
                 k190,
                 {{50, 1}, {51, 27}},
                 kChars,
                 "Msr Data Preamble: {Ctrl a}{ESC}"},
        LineCase{"DataPreambleCellsOf190AreOtherBytesWith200",
                 k200,
                 {{50, 0x41}},
                 kOther,
                 "Byte 50: 0x41"},
        LineCase{"DataPreambleCellsOf200AreOtherBytesWith190",
                 k190,
                 {{3, 0x41}},
                 kOther,
                 "Byte 3: 0x41"},
        LineCase{"NamedKeyIsNoTokenWith190",
                 k190,
                 {{71, 150}},
                 kChars,
                 "Track 1 Preamble: (96 00 00 00 00 00 00 00)"},
        LineCase{"TextAfterItsEnd",
                 k200,
                 {{238, 'A'}, {240, 'B'}},
                 kChars,
                 "JIS II Postamble: A (41 00 42 00 00 00 00 00)"},
        LineCase{
            "ScanCodeSequence", k200, {{130, 0xE0}, {131, 0x1C}}, kScan, "Msr  Preamble: E0 1C"},
        LineCase{"ScanCodeOf255IsNoCode",
                 k200,
                 {{220, 0x12}, {221, 0xFF}, {222, 0x34}},
                 kScan,
                 "Jis II Postamble: 12 34 (12 FF 34 00 00 00 00 00 00 00)"},
        LineCase{"LayoutRevision", k200, {{0, 0x02}}, kOther, "Byte 0: 0x02"},
        LineCase{"LastByte", k190, {{255, 0xAB}}, kOther, "Byte 255: 0xAB"},
        LineCase{"UnusedBitsOfCellTwo", k200, {{2, 0x86}}, kOther, "Byte 2, other bits: 0x02"},
        LineCase{"FixedItem", k17, {}, "Common Setting", "Interface Used: KEYBOARD"},
        LineCase{"Country", k17, {{68, '1'}}, "Common Setting", "Country Code: UK"},
        LineCase{"CountryOutsideTheList",
                 k17,
                 {{68, 0x3A}},
                 "Common Setting",
                 "Country Code: no choice (0x3A)"},
        LineCase{"ReaderType", k17, {{69, '6'}}, "Common Setting", "Type Of MSR: TK123"},
        LineCase{"DelayNumber",
                 k17,
                 {{40, 0x25}},
                 "Common Setting",
                 "Time Delay Of Key Storkes (ms): 25"},
        LineCase{"BitItem", k17, {{3, 0x20}}, "EAN-8", "Enable EAN-8: YES"},
        LineCase{"BitItemOff", k17, {{3, 0x20}}, "EAN-13", "Enable EAN-13: NO"},
        LineCase{"StartCode", k17, {{9, '$'}}, "Code 39", "Start Code: $"},
        LineCase{"StartCodeNotInTheList", k17, {{9, 'A'}}, "Code 39", "Start Code: * (0x41)"},
        LineCase{"Supplemental", k17, {{16, 5}}, "UPC-E", "Use Supplemental Digits: 5"},
        LineCase{"SupplementalNoChoice",
                 k17,
                 {{16, 1}},
                 "UPC-E",
                 "Use Supplemental Digits: no choice (0x01)"},
        LineCase{"ScannerByteOfZero",
                 k17,
                 {{126, 0}},
                 "Barcode Setting",
                 "Type Of Scanner: Trigger (0x00)"},
        LineCase{"TrackTextInCharacters",
                 k17,
                 {{71, 'A'}, {72, 9}},
                 "Preamble/Postamble Setting",
                 "MSR Preamble Of Track 1: A{TAB}"},
        LineCase{"TrackTextInScanCodes",
                 k17,
                 {{49, 0x1F}, {71, 0x12}, {72, 0x5A}},
                 "Preamble/Postamble Setting",
                 "MSR Preamble Of Track 1: <12><5A>"},
        LineCase{"ScanCodeSwitch",
                 k17,
                 {{49, 0x1F}},
                 "Preamble/Postamble Setting",
                 "Scan Codes (SCAN SET 2): YES"},
        LineCase{"BarcodeTextIsAlwaysCharacters",
                 k17,
                 {{49, 0x1F}, {32, 'Z'}},
                 "Barcode Setting",
                 "Barcode Preamble Characters: Z"},
        LineCase{"Signature", k17, {{1, 0x00}}, kOther, "Byte 1: 0x00"},
        LineCase{"UnusedBitsOfByte49", k17, {{49, 0xEF}}, kOther, "Byte 49, other bits: 0xE0"}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vane::settings
