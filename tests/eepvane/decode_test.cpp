#include <gtest/gtest.h>

#include "fixture.h"

namespace vane::eepvane::test {
namespace {

// An image with a good signature and everything else zero, decoded after the rows were cleared
// as a read clears them.
struct DecodeFixture : CoreFixture {
  DecodeFixture() {
    model.EepromImage[0] = kGuardPair[0];
    model.EepromImage[1] = kGuardPair[1];
    rows.ClearAllSelections();
  }
  void Decode() { model.ShowImage(); }
};

struct ByteCase {
  const char *name;
  int byte;
  int32_t value;
  int item;
  const char *shown;  // the row's selected text; "" for no selection
};

class DecodeByteTest : public ::testing::TestWithParam<ByteCase> {};

TEST_P(DecodeByteTest, ShowsTheValueInItsRow) {
  DecodeFixture f;
  const ByteCase c = GetParam();
  f.model.EepromImage[static_cast<size_t>(c.byte)] = c.value;
  f.Decode();
  EXPECT_EQ(f.rows.SelectedText(c.item), c.shown);
  EXPECT_TRUE(f.dialogs.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    EepromModel, DecodeByteTest,
    ::testing::Values(
        ByteCase{"ReaderType31IsTK1", 69, 0x31, 6, "TK1"},
        ByteCase{"ReaderType36IsTK123", 69, 0x36, 6, "TK123"},
        ByteCase{"ReaderType30IsNothing", 69, 0x30, 6, ""},
        ByteCase{"Country30IsUS", 68, 0x30, 5, "US"},
        ByteCase{"Country33IsGermany", 68, 0x33, 5, "GERMANY"},
        ByteCase{"StartCodeStar", 9, 0x2A, 19, "*"}, ByteCase{"StartCodeDollar", 9, 0x24, 19, "$"},
        ByteCase{"UnknownStopCodeEndsOnStar", 10, 'Q', 20, "*"},
        ByteCase{"Number20", 20, 0x20, 17, "20"}, ByteCase{"Number05", 40, 0x05, 3, "5"},
        ByteCase{"Number00", 125, 0x00, 58, "0"}, ByteCase{"SupplementalTwo", 16, 2, 47, "2"},
        ByteCase{"SupplementalFive", 19, 5, 59, "5"},
        ByteCase{"SupplementalOtherIsNothing", 17, 7, 51, ""},
        ByteCase{"ScannerAutoDetect", 126, 0x31, 8, "Auto Detect"},
        ByteCase{"ScannerTrigger", 126, 0x30, 8, "Trigger"},
        ByteCase{"BitSetIsYes", 3, 0x20, 52, "YES"}, ByteCase{"BitClearIsNo", 3, 0xDF, 52, "NO"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Decode, ChoosersShowTheDecodedValues) {
  DecodeFixture f;
  f.model.EepromImage[69] = 0x34;
  f.model.EepromImage[68] = 0x31;
  f.model.EepromImage[9] = '$';
  f.model.EepromImage[10] = 'Q';
  f.model.EepromImage[16] = 5;
  f.model.EepromImage[17] = 7;
  f.rows.Select(51, 1);
  f.Decode();
  EXPECT_EQ(f.rows.Combo(1).text, "UK");
  EXPECT_EQ(f.rows.Combo(2).text, "TK12");
  EXPECT_EQ(f.rows.Combo(3).text, "$");
  EXPECT_EQ(f.rows.Combo(4).text, "*");
  EXPECT_EQ(f.rows.Row(47).chooserText, "5");
  EXPECT_EQ(f.rows.Row(51).chooserText, "7") << "a value that is no choice shows as a number";
  EXPECT_EQ(f.rows.Selected(51), -1) << "and selects nothing";
}

TEST(Decode, ScanCodeModeByteSetsTheModeCaptionAndTrackRows) {
  DecodeFixture f;
  f.model.EepromImage[49] = 0x10;
  f.Decode();
  for (int item : {61, 62, 63, 64}) {
    EXPECT_EQ(f.rows.SelectedText(item), "NO") << item;
  }
  EXPECT_EQ(f.model.ScanCodeMode, 1);
  EXPECT_EQ(f.rows.Frame311Caption(), "Preamble/Postamble Setting In Hexidecimal");
  EXPECT_EQ(f.rows.Combo(5).text, "YES");
  EXPECT_TRUE(f.rows.CmdqlEnabled());

  f.model.EepromImage[49] = 0x0F;
  f.Decode();
  EXPECT_EQ(f.model.ScanCodeMode, 0);
  EXPECT_EQ(f.rows.Frame311Caption(), "Preamble/Postamble Setting               ");
  EXPECT_EQ(f.rows.Combo(5).text, "NO");
  EXPECT_FALSE(f.rows.CmdqlEnabled());
}

struct TextCase {
  const char *name;
  int scanMode;
  int item;
  std::vector<int32_t> bytes;
  const char *shown;
};

class DecodeTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(DecodeTextTest, ShowsTheFieldInItsNotation) {
  DecodeFixture f;
  const TextCase c = GetParam();
  f.model.EepromImage[49] = c.scanMode == 1 ? 0x10 : 0;
  const int first = Item(c.item).byte;
  for (size_t i = 0; i < c.bytes.size(); ++i) {
    f.model.EepromImage[static_cast<size_t>(first) + i] = c.bytes[i];
  }
  f.Decode();
  EXPECT_EQ(f.rows.SelectedText(c.item), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    EepromModel, DecodeTextTest,
    ::testing::Values(TextCase{"ScanCodesSkipZeros", 1, 67, {0x12, 0x00, 0x5A}, "<12><5A>"},
                      TextCase{"ScanCodeOfCarriageReturn", 1, 66, {0x0D}, "<0D>"},
                      TextCase{"CharactersDropSpaces", 0, 65, {'A', 'B', 0x20}, "AB"},
                      TextCase{"ZeroEndsCharacters", 0, 72, {'A', 0x00, 'B'}, "A"},
                      TextCase{"ControlCharactersAsTokens", 0, 9, {0x09, 'A'}, "{TAB}A"},
                      TextCase{"BarcodeTextIgnoresScanCodeMode", 1, 10, {'X', 'Y', 'Z'}, "XYZ"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Decode, BadSignatureGivesOneMessagePerByteAndAFullDisplay) {
  DecodeFixture f;
  f.model.EepromImage[0] = 0;
  f.model.EepromImage[1] = 0;
  f.model.EepromImage[69] = 0x33;
  f.model.EepromImage[111] = 'Z';
  f.Decode();
  ASSERT_EQ(f.dialogs.boxes.size(), 2u);
  for (const auto &box : f.dialogs.boxes) {
    EXPECT_EQ(box.text, "Read from EEPROM error!");
    EXPECT_EQ(box.title, "Message");
    EXPECT_EQ(box.icon, Icon::Error);
  }
  EXPECT_EQ(f.rows.SelectedText(6), "TK3");
  EXPECT_EQ(f.rows.SelectedText(72), "Z");
  EXPECT_EQ(f.channel.WriteTimeouts(), 0) << "the decoder's count is reset when it ends";
}

TEST(Decode, UnpackReplyClearsEveryRowFirst) {
  CoreFixture f;
  f.rows.Select(60, 1);
  f.rows.Select(1, 0);
  f.transfer.Reply().fill(0xC3);
  f.model.UnpackReply();
  EXPECT_EQ(f.rows.Selected(60), -1);
  EXPECT_EQ(f.rows.Selected(1), -1);
  EXPECT_EQ(f.model.EepromImage[0], 0x33);
  EXPECT_EQ(f.model.EepromImage[127], 0x33);
}

}  // namespace
}  // namespace vane::eepvane::test
