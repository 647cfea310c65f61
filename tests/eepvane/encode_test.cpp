/*
 * Tests how EepromModel turns a row's choice or typed entry into bytes of the EEPROM image and,
 * when ImageOnly is false, into frames on the data port. Every rig here is scripted, so no reader
 * answers and only the image, the row texts, the dialogs and the written bytes are checked. The
 * cases cover number entry, yes/no bits, combo and list choices, the scanner type, fixed items,
 * text and scan-code entry through the pre/postamble dialog, the scan code mode switch, and write
 * time-out counting.
 */
#include <gtest/gtest.h>

#include "eepvane_rig.h"

namespace vane::eepvane::test {
namespace {

struct NumberCase {
  const char *name;
  // nullopt stands for a Cancel in the input box.
  std::optional<std::string> typed;
  int32_t stored;     // byte 40 afterwards; it starts at 0x42
  const char *shown;  // row 3 afterwards; it starts at "42"
  bool errorBox;
};

class NumberEntryTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberEntryTest, StoresTwoDecimalDigitsOrChangesNothing) {
  Rig rig(Controller::Scripted);
  const NumberCase c = GetParam();
  // Item 3 keeps its number in byte 40; the byte and the row start out agreeing on 42.
  rig.app.Model.EepromImage[40] = 0x42;
  rig.app.Rows.SetSingleEntry(3, "42");
  rig.app.Model.ImageOnly = false;
  rig.dialogs.QueueInput(c.typed);

  // The input box is always shown first, with the row's current text as its default answer.
  rig.app.Model.ApplyItem(3);

  ASSERT_EQ(rig.dialogs.inputBoxes.size(), 1u);
  EXPECT_EQ(rig.dialogs.inputBoxes[0].prompt, "Please input 1 or 2 digit (0-9, 00-99)");
  EXPECT_EQ(rig.dialogs.inputBoxes[0].title, "Input");
  EXPECT_EQ(rig.dialogs.inputBoxes[0].defaultAnswer, "42");
  // The decimal digits are stored as two nibbles: "20" becomes 0x20, and " 7 " is trimmed to 0x07.
  EXPECT_EQ(rig.app.Model.EepromImage[40], c.stored);
  EXPECT_EQ(rig.app.Rows.SelectedText(3), c.shown);
  EXPECT_TRUE(rig.port.data.empty()) << "an entered number goes into the image only";
  // Only a rejected entry shows the error box; an empty entry or a Cancel leaves everything
  // silently as it was.
  if (c.errorBox) {
    ASSERT_EQ(rig.dialogs.boxes.size(), 1u);
    EXPECT_EQ(rig.dialogs.boxes[0].text, "Please input 1 or 2 digit (0-9, 00-99)");
    EXPECT_EQ(rig.dialogs.boxes[0].title, "Error");
    EXPECT_EQ(rig.dialogs.boxes[0].icon, Icon::Error);
  } else {
    EXPECT_TRUE(rig.dialogs.boxes.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    EepromModel, NumberEntryTest,
    ::testing::Values(NumberCase{"SevenWithSpaces", " 7 ", 0x07, "7", false},
                      NumberCase{"TwentyAsTwoNibbles", "20", 0x20, "20", false},
                      NumberCase{"ThreeDigitsRejected", "123", 0x42, "42", true},
                      NumberCase{"HexDigitRejected", "1a", 0x42, "42", true},
                      NumberCase{"EmptyIgnored", "  ", 0x42, "42", false},
                      NumberCase{"CancelIgnored", std::nullopt, 0x42, "42", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Encode, YesAndNoTouchOnlyTheItemsBits) {
  Rig rig(Controller::Scripted);
  rig.app.Model.EepromImage[3] = 0x02;  // Interleaved 2/5 enabled
  // Item 52 owns bit 0x20 of byte 3: YES gives 0x02 | 0x20 = 0x22, and NO clears it again, leaving
  // 0x02 in place.
  rig.app.Model.ChooseInRow(52, 1);
  EXPECT_EQ(rig.app.Model.EepromImage[3], 0x22);
  EXPECT_EQ(rig.app.Rows.SelectedText(52), "YES");
  EXPECT_EQ(rig.app.Rows.Row(52).chooserText, "YES");
  rig.app.Model.ChooseInRow(52, 0);
  EXPECT_EQ(rig.app.Model.EepromImage[3], 0x02);

  // The clear mask of item 14 keeps only bit 1 of its byte.
  rig.app.Model.EepromImage[5] = 0xFF;
  // NO applies the item's clear mask: 0xFF becomes 0x02. With ImageOnly at its default, nothing is
  // written to the port.
  rig.app.Model.ChooseInRow(14, 0);
  EXPECT_EQ(rig.app.Model.EepromImage[5], 0x02);
  EXPECT_TRUE(rig.port.data.empty());
}

TEST(Encode, ChoiceWithoutSelectionChangesNothing) {
  Rig rig(Controller::Scripted);
  // Row 60 has no selection, so neither an image-only nor a sending apply has anything to encode.
  rig.app.Rows.ClearSelection(60);
  rig.app.Model.EepromImage[2] = 0x55;
  rig.app.Model.ApplyItem(60);
  rig.app.Model.ImageOnly = false;
  rig.app.Model.ApplyItem(60);
  EXPECT_EQ(rig.app.Model.EepromImage[2], 0x55);
  EXPECT_TRUE(rig.port.data.empty());
}

TEST(Encode, ReaderTypeIsSentFromOne) {
  Rig rig(Controller::Scripted);
  rig.app.Model.ImageOnly = false;
  rig.app.Rows.SelectCombo(2, 3);  // "TK12"
  // Item 6 takes its value from combo 2: index 3 plus one is sent as the character '4' (0x34)
  // after code 44.
  rig.app.Model.ApplyItem(6);
  EXPECT_EQ(rig.port.data, FrameBytes({44, 0x34}));
  EXPECT_EQ(rig.app.Rows.SelectedText(6), "TK12");

  // Choosing in the combo stores the same character in byte 69.
  rig.app.Model.ChooseInCombo(2, 3);
  EXPECT_EQ(rig.app.Model.EepromImage[69], 0x34);
}

TEST(Encode, ListItemsStoreTheirCharacterOrNumber) {
  Rig rig(Controller::Scripted);
  // Combo 3's entry at index 4 stores its character, '$' (0x24), in byte 9, and row 19 shows it.
  rig.app.Model.ChooseInCombo(3, 4);  // "$"
  EXPECT_EQ(rig.app.Model.EepromImage[9], 0x24);
  EXPECT_EQ(rig.app.Rows.SelectedText(19), "$");

  // The chosen number itself, so that a read gives back the same choice.
  rig.app.Model.ChooseInRow(47, 1);
  // Choice 1 of row 47 stores 2 and choice 2 of row 59 stores 5: the numbers the rows show, not
  // their positions.
  rig.app.Model.ChooseInRow(59, 2);
  EXPECT_EQ(rig.app.Model.EepromImage[16], 2);
  EXPECT_EQ(rig.app.Model.EepromImage[19], 5);
  // The guard pair is put in first so that ShowImage decodes the image back into the rows.
  rig.app.Model.EepromImage[0] = kGuardPair[0];
  rig.app.Model.EepromImage[1] = kGuardPair[1];
  rig.app.Rows.ClearAllSelections();
  rig.app.Model.ShowImage();
  EXPECT_EQ(rig.app.Rows.SelectedText(47), "2");
  EXPECT_EQ(rig.app.Rows.SelectedText(59), "5");

  rig.app.Model.ImageOnly = false;
  rig.app.Model.ApplyItem(47);
  // When sent, the number goes out as its digit character after code 34.
  EXPECT_EQ(rig.port.data, FrameBytes({34, '2'}));
}

TEST(Encode, ScannerTypeStoresItsPositionAsACharacter) {
  Rig rig(Controller::Scripted);
  // The position is stored as a digit: choice 1 gives '1' (0x31) and choice 0 gives '0' (0x30) in
  // byte 126.
  rig.app.Model.ChooseInRow(8, 1);
  EXPECT_EQ(rig.app.Model.EepromImage[126], 0x31);
  rig.app.Model.ChooseInRow(8, 0);
  EXPECT_EQ(rig.app.Model.EepromImage[126], 0x30);
}

TEST(Encode, FixedItemsDoNothing) {
  Rig rig(Controller::Scripted);
  const Image before = rig.app.Model.EepromImage;
  // Items 1 and 2 are applied in both modes, and neither changes the image, sends anything or
  // opens a dialog.
  for (bool imageOnly : {true, false}) {
    rig.app.Model.ImageOnly = imageOnly;
    rig.app.Model.ApplyItem(1);
    rig.app.Model.ApplyItem(2);
  }
  EXPECT_EQ(rig.app.Model.EepromImage, before);
  EXPECT_TRUE(rig.port.data.empty());
  EXPECT_TRUE(rig.dialogs.inputBoxes.empty());
  EXPECT_TRUE(rig.prePost.shownTexts.empty());
}

struct TextEntryCase {
  const char *name;
  int scanMode;
  int item;
  std::optional<std::string> typed;
  std::vector<int32_t> field;  // the field afterwards; it starts as 'X' 'Y' 'Z' 'X' ...
  const char *shown;           // the row afterwards; it starts as "old"
  const char *hint;
};

class TextEntryTest : public ::testing::TestWithParam<TextEntryCase> {};

TEST_P(TextEntryTest, StoresTheEntryPaddedWithZeros) {
  Rig rig(Controller::Scripted);
  const TextEntryCase c = GetParam();
  const ItemInfo &info = Item(c.item);
  rig.app.Model.ScanCodeMode = static_cast<int16_t>(c.scanMode);
  for (int j = 0; j < info.fieldLength; ++j) {
    // The field is filled with X, Y, Z repeating, so a byte that isn't rewritten keeps a letter.
    rig.app.Model.EepromImage[static_cast<size_t>(info.byte + j)] = "XYZ"[j % 3];
  }
  rig.app.Rows.SetSingleEntry(c.item, "old");
  rig.prePost.answers.push_back(c.typed);

  // The pre/postamble dialog is shown the row's old text and a hint naming the field length and
  // whether it counts characters or scan codes.
  rig.app.Model.ApplyItem(c.item);

  ASSERT_EQ(rig.prePost.shownTexts.size(), 1u);
  EXPECT_EQ(rig.prePost.shownTexts[0], "old");
  EXPECT_EQ(rig.prePost.hints[0], c.hint);
  std::vector<int32_t> field(rig.app.Model.EepromImage.begin() + info.byte,
                             rig.app.Model.EepromImage.begin() + info.byte + info.fieldLength);
  EXPECT_EQ(field, c.field);
  EXPECT_EQ(rig.app.Rows.SelectedText(c.item), c.shown);
  // The dialog's scan-input flag is back at 0 after the entry.
  EXPECT_EQ(rig.app.Model.PrePostScanInput, 0);
  EXPECT_EQ(rig.app.Model.EepromImage[static_cast<size_t>(info.byte + info.fieldLength)], 0)
      << "the next byte stays as it was";
}

INSTANTIATE_TEST_SUITE_P(
    EepromModel, TextEntryTest,
    ::testing::Values(
        TextEntryCase{"TwoCharactersIntoThree",
                      0,
                      9,
                      "AB",
                      {'A', 'B', 0},
                      "AB",
                      "Please enter less than 3 characters"},
        TextEntryCase{"TokenIsOneByte",
                      0,
                      67,
                      "{ESC}1",
                      {27, '1', 0, 0, 0, 0, 0, 0},
                      "{ESC}1",
                      "Please enter less than 8 characters"},
        TextEntryCase{"ScanCodesIntoATrackField",
                      1,
                      67,
                      "<1B><5A>",
                      {0x1B, 0x5A, 0, 0, 0, 0, 0, 0},
                      "<1B><5A>",
                      "Please enter less than 8 scan codes"},
        TextEntryCase{"ScanCodesIntoTheShortField",
                      1,
                      66,
                      "<1a><FF><00>",
                      {0x1A, 0xFF, 0},
                      "<1a><FF><00>",
                      "Please enter less than 6 scan codes"},
        TextEntryCase{"BarcodeTextIsAlwaysCharacters",
                      1,
                      10,
                      "<1>",
                      {'<', '1', '>'},
                      "<1>",
                      "Please enter less than 3 characters"},
        TextEntryCase{
            "EmptyClearsTheField", 0, 9, "", {0, 0, 0}, "", "Please enter less than 3 characters"},
        TextEntryCase{"CancelChangesNothing",
                      0,
                      9,
                      std::nullopt,
                      {'X', 'Y', 'Z'},
                      "old",
                      "Please enter less than 3 characters"},
        TextEntryCase{"RejectedEntryChangesNothing",
                      0,
                      9,
                      "ABCD",
                      {'X', 'Y', 'Z'},
                      "old",
                      "Please enter less than 3 characters"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Encode, ShortMsrFieldRefusesMoreScanCodesThanItHolds) {
  Rig rig(Controller::Scripted);
  rig.app.Model.ScanCodeMode = 1;
  rig.app.Model.EepromImage[53] = 0x11;
  rig.app.Rows.SetSingleEntry(65, "old");
  // Four scan codes are more than item 65's field at byte 50 holds; nothing is written, and byte
  // 53, the next field, keeps 0x11.
  rig.prePost.answers.push_back("<01><02><03><04>");
  rig.app.Model.ApplyItem(65);
  ASSERT_EQ(rig.dialogs.boxes.size(), 1u);
  EXPECT_EQ(rig.dialogs.boxes[0].title, "Error");
  EXPECT_EQ(rig.app.Model.EepromImage[50], 0);
  EXPECT_EQ(rig.app.Model.EepromImage[53], 0x11) << "the neighbouring field is untouched";
  EXPECT_EQ(rig.app.Rows.SelectedText(65), "old");
}

TEST(Encode, TextSentToTheDeviceIsPaddedToTheField) {
  Rig rig(Controller::Scripted);
  rig.app.Model.ImageOnly = false;
  rig.app.Model.BatchMode = true;
  // In a batch the row text is sent as it stands: code 2, then {TAB} as 9 and 'A', padded with one
  // zero to the three-byte field.
  rig.app.Rows.SetSingleEntry(9, "{TAB}A");
  rig.app.Model.ApplyItem(9);
  EXPECT_EQ(rig.port.data, FrameBytes({2, 9, 'A', 0}));
  EXPECT_TRUE(rig.prePost.shownTexts.empty()) << "a batch asks nothing";
}

TEST(Encode, ScanCodeModeFramesAndImageBit) {
  Rig rig(Controller::Scripted);
  // In the image, item 79 sets bit 0x10 of byte 49 for mode 1 (0xEF becomes 0xFF), while mode 0
  // clears the high nibble (0xFF becomes 0x0F).
  rig.app.Model.EepromImage[49] = 0xEF;
  rig.app.Model.ScanCodeMode = 1;
  rig.app.Model.ApplyItem(79);
  EXPECT_EQ(rig.app.Model.EepromImage[49], 0xFF);
  rig.app.Model.ScanCodeMode = 0;
  rig.app.Model.ApplyItem(79);
  EXPECT_EQ(rig.app.Model.EepromImage[49], 0x0F);
  EXPECT_TRUE(rig.port.data.empty());

  rig.app.Model.ImageOnly = false;
  rig.app.Model.ScanCodeMode = 1;
  // Sent in mode 1: two frames carrying '1' after codes 0x5D and 0x72, then data bytes 0x60 and
  // 'P', each after kDataPrefix, and a single frame end.
  rig.app.Model.ApplyItem(79);
  std::vector<uint8_t> expected = FrameBytes({0x5D, '1'});
  const auto second = FrameBytes({0x72, '1'});
  expected.insert(expected.end(), second.begin(), second.end());
  for (uint8_t b : {kDataPrefix, uint8_t{0x60}, kDataPrefix, uint8_t{'P'}, kFrameEnd}) {
    expected.push_back(b);
  }
  EXPECT_EQ(rig.port.data, expected);
}

TEST(Encode, ScanCodeSwitchChangesOnlyTheImage) {
  Rig rig(Controller::Scripted);
  rig.app.Model.EepromImage[49] = 0x0F;
  rig.app.Model.ImageOnly = false;
  // The switch flips bit 0x10 of byte 49 (0x0F to 0x1F and back), enables Cmdql and recaptions the
  // frame. It sends nothing although ImageOnly was false, and leaves ImageOnly true.
  rig.app.Model.ChooseScanCodeMode(1);
  EXPECT_EQ(rig.app.Model.ScanCodeMode, 1);
  EXPECT_EQ(rig.app.Model.EepromImage[49], 0x1F);
  EXPECT_TRUE(rig.app.Rows.CmdqlEnabled());
  EXPECT_EQ(rig.app.Rows.Frame311Caption(), "Preamble/Postamble Setting In Hexidecimal");
  rig.app.Model.ChooseScanCodeMode(0);
  EXPECT_EQ(rig.app.Model.EepromImage[49], 0x0F);
  EXPECT_FALSE(rig.app.Rows.CmdqlEnabled());
  EXPECT_TRUE(rig.app.Model.ImageOnly);
  EXPECT_TRUE(rig.port.data.empty());
}

TEST(Encode, EveryItemRestartsWriteTimeoutsButNotTheDroppedCount) {
  Rig rig(Controller::Scripted);
  // Every status read finds the input buffer full, so every byte of both items times out.
  rig.port.status = [](int) { return kKbdInputBufferFull; };
  rig.app.Model.ImageOnly = false;
  rig.app.Rows.Select(60, 1);
  rig.app.Rows.Select(73, 0);
  rig.app.Model.ApplyItem(60);
  rig.app.Model.ApplyItem(73);
  // The time-out count restarts with each item and ends at 8, while the dropped count adds up over
  // both items to 16.
  EXPECT_EQ(rig.app.Channel.WriteTimeouts(), 8) << "the bytes of the last item only";
  EXPECT_EQ(rig.app.Channel.DroppedBytes(), 16u);
}

}  // namespace
}  // namespace vane::eepvane::test
