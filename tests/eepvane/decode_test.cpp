/*
 * Tests how the EEPROM model decodes its 128-byte image into the settings rows and choosers.
 * Single bytes become choices, numbers and yes/no bits, text fields appear in character or
 * scan-code notation, and the scan-code-mode byte sets a caption and enabled controls. DecodeRig
 * starts from an image holding only the guard pair, so each byte a case sets is the only one that
 * differs. A bad guard pair brings one error box per byte yet still fills the display.
 */
#include <gtest/gtest.h>

#include "eepvane_rig.h"

namespace vane::eepvane::test {
namespace {

// An image with a good signature and everything else zero, decoded after the rows were cleared
// as a read clears them.
struct DecodeRig : Rig {
  DecodeRig() : Rig(Controller::Scripted) {
    app.Model.EepromImage[0] = kGuardPair[0];
    app.Model.EepromImage[1] = kGuardPair[1];
    app.Rows.ClearAllSelections();
  }
  void Decode() { app.Model.ShowImage(); }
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
  DecodeRig rig;
  const ByteCase c = GetParam();
  rig.app.Model.EepromImage[static_cast<size_t>(c.byte)] = c.value;
  rig.Decode();
  EXPECT_EQ(rig.app.Rows.SelectedText(c.item), c.shown);
  EXPECT_TRUE(rig.dialogs.boxes.empty());
}

// Numbers show in hexadecimal digits without a leading zero, so 0x20 gives 20 rather than 32. A
// stop code that is no choice shows *. Row 52 reads only bit 0x20 of byte 3, so 0xDF gives NO.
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
  DecodeRig rig;
  rig.app.Model.EepromImage[69] = 0x34;
  rig.app.Model.EepromImage[68] = 0x31;
  rig.app.Model.EepromImage[9] = '$';
  rig.app.Model.EepromImage[10] = 'Q';
  rig.app.Model.EepromImage[16] = 5;
  rig.app.Model.EepromImage[17] = 7;
  // Row 51 is selected beforehand so that the test sees an unmatched value clear the selection.
  rig.app.Rows.Select(51, 1);
  rig.Decode();
  EXPECT_EQ(rig.app.Rows.Combo(1).text, "UK");
  EXPECT_EQ(rig.app.Rows.Combo(2).text, "TK12");
  EXPECT_EQ(rig.app.Rows.Combo(3).text, "$");
  EXPECT_EQ(rig.app.Rows.Combo(4).text, "*");
  EXPECT_EQ(rig.app.Rows.Row(47).chooserText, "5");
  EXPECT_EQ(rig.app.Rows.Row(51).chooserText, "7") << "a value that is no choice shows as a number";
  EXPECT_EQ(rig.app.Rows.Selected(51), -1) << "and selects nothing";
}

TEST(Decode, ScanCodeModeByteSetsTheModeCaptionAndTrackRows) {
  DecodeRig rig;
  rig.app.Model.EepromImage[49] = 0x10;
  rig.Decode();
  for (int item : {61, 62, 63, 64}) {
    EXPECT_EQ(rig.app.Rows.SelectedText(item), "NO") << item;
  }
  EXPECT_EQ(rig.app.Model.ScanCodeMode, 1);
  EXPECT_EQ(rig.app.Rows.Frame311Caption(), "Preamble/Postamble Setting In Hexidecimal");
  EXPECT_EQ(rig.app.Rows.Combo(5).text, "YES");
  EXPECT_TRUE(rig.app.Rows.CmdqlEnabled());

  // Bit 0x10 of byte 49 sets scan-code mode; 0x0F, with every lower bit set, clears it.
  rig.app.Model.EepromImage[49] = 0x0F;
  rig.Decode();
  EXPECT_EQ(rig.app.Model.ScanCodeMode, 0);
  EXPECT_EQ(rig.app.Rows.Frame311Caption(), "Preamble/Postamble Setting               ");
  EXPECT_EQ(rig.app.Rows.Combo(5).text, "NO");
  EXPECT_FALSE(rig.app.Rows.CmdqlEnabled());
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
  DecodeRig rig;
  const TextCase c = GetParam();
  // Byte 49 set to 0x10 switches the text rows to scan-code notation, where bytes show as <XX>.
  rig.app.Model.EepromImage[49] = c.scanMode == 1 ? 0x10 : 0;
  // Item(item).byte names the first image byte of that row's field; the case's bytes are written
  // from there on.
  const int first = Item(c.item).byte;
  for (size_t i = 0; i < c.bytes.size(); ++i) {
    rig.app.Model.EepromImage[static_cast<size_t>(first) + i] = c.bytes[i];
  }
  rig.Decode();
  EXPECT_EQ(rig.app.Rows.SelectedText(c.item), c.shown);
}

// Zeros are skipped in scan-code notation but end a character field. Spaces are dropped, a tab
// shows as {TAB}, and row 10 stays in characters whatever the mode.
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
  DecodeRig rig;
  // Both guard bytes are wrong, so each raises its own error box.
  rig.app.Model.EepromImage[0] = 0;
  rig.app.Model.EepromImage[1] = 0;
  rig.app.Model.EepromImage[69] = 0x33;
  rig.app.Model.EepromImage[111] = 'Z';
  rig.Decode();
  ASSERT_EQ(rig.dialogs.boxes.size(), 2u);
  for (const auto &box : rig.dialogs.boxes) {
    EXPECT_EQ(box.text, "Read from EEPROM error!");
    EXPECT_EQ(box.title, "Message");
    EXPECT_EQ(box.icon, Icon::Error);
  }
  EXPECT_EQ(rig.app.Rows.SelectedText(6), "TK3");
  EXPECT_EQ(rig.app.Rows.SelectedText(72), "Z");
  EXPECT_EQ(rig.app.Channel.WriteTimeouts(), 0) << "the decoder's count is reset when it ends";
}

TEST(Decode, UnpackReplyClearsEveryRowFirst) {
  Rig rig(Controller::Scripted);
  // Selections made beforehand show that UnpackReply clears the rows itself.
  rig.app.Rows.Select(60, 1);
  rig.app.Rows.Select(1, 0);
  // Every reply byte is 0xC3; both the first and the last of the 128 image bytes come out as 0x33.
  rig.app.Transfer.Reply().fill(0xC3);
  rig.app.Model.UnpackReply();
  EXPECT_EQ(rig.app.Rows.Selected(60), -1);
  EXPECT_EQ(rig.app.Rows.Selected(1), -1);
  EXPECT_EQ(rig.app.Model.EepromImage[0], 0x33);
  EXPECT_EQ(rig.app.Model.EepromImage[127], 0x33);
}

}  // namespace
}  // namespace vane::eepvane::test
