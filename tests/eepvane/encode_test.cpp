#include <gtest/gtest.h>

#include "fixture.h"

namespace vane::eepvane::test {
namespace {

struct NumberCase {
  const char *name;
  std::optional<std::string> typed;
  int32_t stored;     // byte 40 afterwards; it starts at 0x42
  const char *shown;  // row 3 afterwards; it starts at "42"
  bool errorBox;
};

class NumberEntryTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberEntryTest, StoresTwoDecimalDigitsOrChangesNothing) {
  CoreFixture f;
  const NumberCase c = GetParam();
  f.model.EepromImage[40] = 0x42;
  f.rows.SetSingleEntry(3, "42");
  f.model.ImageOnly = false;
  f.dialogs.QueueInput(c.typed);

  f.model.ApplyItem(3);

  ASSERT_EQ(f.dialogs.inputBoxes.size(), 1u);
  EXPECT_EQ(f.dialogs.inputBoxes[0].prompt, "Please input 1 or 2 digit (0-9, 00-99)");
  EXPECT_EQ(f.dialogs.inputBoxes[0].title, "Input");
  EXPECT_EQ(f.dialogs.inputBoxes[0].defaultAnswer, "42");
  EXPECT_EQ(f.model.EepromImage[40], c.stored);
  EXPECT_EQ(f.rows.SelectedText(3), c.shown);
  EXPECT_TRUE(f.port.data.empty()) << "an entered number goes into the image only";
  if (c.errorBox) {
    ASSERT_EQ(f.dialogs.boxes.size(), 1u);
    EXPECT_EQ(f.dialogs.boxes[0].text, "Please input 1 or 2 digit (0-9, 00-99)");
    EXPECT_EQ(f.dialogs.boxes[0].title, "Error");
    EXPECT_EQ(f.dialogs.boxes[0].icon, Icon::Error);
  } else {
    EXPECT_TRUE(f.dialogs.boxes.empty());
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
  CoreFixture f;
  f.model.EepromImage[3] = 0x02;  // Interleaved 2/5 enabled
  f.model.ChooseInRow(52, 1);
  EXPECT_EQ(f.model.EepromImage[3], 0x22);
  EXPECT_EQ(f.rows.SelectedText(52), "YES");
  EXPECT_EQ(f.rows.Row(52).chooserText, "YES");
  f.model.ChooseInRow(52, 0);
  EXPECT_EQ(f.model.EepromImage[3], 0x02);

  // The clear mask of item 14 keeps only bit 1 of its byte.
  f.model.EepromImage[5] = 0xFF;
  f.model.ChooseInRow(14, 0);
  EXPECT_EQ(f.model.EepromImage[5], 0x02);
  EXPECT_TRUE(f.port.data.empty());
}

TEST(Encode, ChoiceWithoutSelectionChangesNothing) {
  CoreFixture f;
  f.rows.ClearSelection(60);
  f.model.EepromImage[2] = 0x55;
  f.model.ApplyItem(60);
  f.model.ImageOnly = false;
  f.model.ApplyItem(60);
  EXPECT_EQ(f.model.EepromImage[2], 0x55);
  EXPECT_TRUE(f.port.data.empty());
}

TEST(Encode, ReaderTypeIsSentFromOne) {
  CoreFixture f;
  f.model.ImageOnly = false;
  f.rows.SelectCombo(2, 3);  // "TK12"
  f.model.ApplyItem(6);
  EXPECT_EQ(f.port.data, FrameBytes({44, 0x34}));
  EXPECT_EQ(f.rows.SelectedText(6), "TK12");

  f.model.ChooseInCombo(2, 3);
  EXPECT_EQ(f.model.EepromImage[69], 0x34);
}

TEST(Encode, ListItemsStoreTheirCharacterOrNumber) {
  CoreFixture f;
  f.model.ChooseInCombo(3, 4);  // "$"
  EXPECT_EQ(f.model.EepromImage[9], 0x24);
  EXPECT_EQ(f.rows.SelectedText(19), "$");

  // The chosen number itself, so that a read gives back the same choice.
  f.model.ChooseInRow(47, 1);
  f.model.ChooseInRow(59, 2);
  EXPECT_EQ(f.model.EepromImage[16], 2);
  EXPECT_EQ(f.model.EepromImage[19], 5);
  f.model.EepromImage[0] = kGuardPair[0];
  f.model.EepromImage[1] = kGuardPair[1];
  f.rows.ClearAllSelections();
  f.model.ShowImage();
  EXPECT_EQ(f.rows.SelectedText(47), "2");
  EXPECT_EQ(f.rows.SelectedText(59), "5");

  f.model.ImageOnly = false;
  f.model.ApplyItem(47);
  EXPECT_EQ(f.port.data, FrameBytes({34, '2'}));
}

TEST(Encode, ScannerTypeStoresItsPositionAsACharacter) {
  CoreFixture f;
  f.model.ChooseInRow(8, 1);
  EXPECT_EQ(f.model.EepromImage[126], 0x31);
  f.model.ChooseInRow(8, 0);
  EXPECT_EQ(f.model.EepromImage[126], 0x30);
}

TEST(Encode, FixedItemsDoNothing) {
  CoreFixture f;
  const Image before = f.model.EepromImage;
  for (bool imageOnly : {true, false}) {
    f.model.ImageOnly = imageOnly;
    f.model.ApplyItem(1);
    f.model.ApplyItem(2);
  }
  EXPECT_EQ(f.model.EepromImage, before);
  EXPECT_TRUE(f.port.data.empty());
  EXPECT_TRUE(f.dialogs.inputBoxes.empty());
  EXPECT_TRUE(f.prePost.shownTexts.empty());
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
  CoreFixture f;
  const TextEntryCase c = GetParam();
  const ItemInfo &info = Item(c.item);
  f.model.ScanCodeMode = static_cast<int16_t>(c.scanMode);
  for (int j = 0; j < info.fieldLength; ++j) {
    f.model.EepromImage[static_cast<size_t>(info.byte + j)] = "XYZ"[j % 3];
  }
  f.rows.SetSingleEntry(c.item, "old");
  f.prePost.answers.push_back(c.typed);

  f.model.ApplyItem(c.item);

  ASSERT_EQ(f.prePost.shownTexts.size(), 1u);
  EXPECT_EQ(f.prePost.shownTexts[0], "old");
  EXPECT_EQ(f.prePost.hints[0], c.hint);
  std::vector<int32_t> field(f.model.EepromImage.begin() + info.byte,
                             f.model.EepromImage.begin() + info.byte + info.fieldLength);
  EXPECT_EQ(field, c.field);
  EXPECT_EQ(f.rows.SelectedText(c.item), c.shown);
  EXPECT_EQ(f.model.PrePostScanInput, 0);
  EXPECT_EQ(f.model.EepromImage[static_cast<size_t>(info.byte + info.fieldLength)], 0)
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
  CoreFixture f;
  f.model.ScanCodeMode = 1;
  f.model.EepromImage[53] = 0x11;
  f.rows.SetSingleEntry(65, "old");
  f.prePost.answers.push_back("<01><02><03><04>");
  f.model.ApplyItem(65);
  ASSERT_EQ(f.dialogs.boxes.size(), 1u);
  EXPECT_EQ(f.dialogs.boxes[0].title, "Error");
  EXPECT_EQ(f.model.EepromImage[50], 0);
  EXPECT_EQ(f.model.EepromImage[53], 0x11) << "the neighbouring field is untouched";
  EXPECT_EQ(f.rows.SelectedText(65), "old");
}

TEST(Encode, TextSentToTheDeviceIsPaddedToTheField) {
  CoreFixture f;
  f.model.ImageOnly = false;
  f.model.BatchMode = true;
  f.rows.SetSingleEntry(9, "{TAB}A");
  f.model.ApplyItem(9);
  EXPECT_EQ(f.port.data, FrameBytes({2, 9, 'A', 0}));
  EXPECT_TRUE(f.prePost.shownTexts.empty()) << "a batch asks nothing";
}

TEST(Encode, ScanCodeModeFramesAndImageBit) {
  CoreFixture f;
  f.model.EepromImage[49] = 0xEF;
  f.model.ScanCodeMode = 1;
  f.model.ApplyItem(79);
  EXPECT_EQ(f.model.EepromImage[49], 0xFF);
  f.model.ScanCodeMode = 0;
  f.model.ApplyItem(79);
  EXPECT_EQ(f.model.EepromImage[49], 0x0F);
  EXPECT_TRUE(f.port.data.empty());

  f.model.ImageOnly = false;
  f.model.ScanCodeMode = 1;
  f.model.ApplyItem(79);
  std::vector<uint8_t> expected = FrameBytes({0x5D, '1'});
  const auto second = FrameBytes({0x72, '1'});
  expected.insert(expected.end(), second.begin(), second.end());
  for (uint8_t b : {kDataPrefix, uint8_t{0x60}, kDataPrefix, uint8_t{'P'}, kFrameEnd}) {
    expected.push_back(b);
  }
  EXPECT_EQ(f.port.data, expected);
}

TEST(Encode, ScanCodeSwitchChangesOnlyTheImage) {
  CoreFixture f;
  f.model.EepromImage[49] = 0x0F;
  f.model.ImageOnly = false;
  f.model.ChooseScanCodeMode(1);
  EXPECT_EQ(f.model.ScanCodeMode, 1);
  EXPECT_EQ(f.model.EepromImage[49], 0x1F);
  EXPECT_TRUE(f.rows.CmdqlEnabled());
  EXPECT_EQ(f.rows.Frame311Caption(), "Preamble/Postamble Setting In Hexidecimal");
  f.model.ChooseScanCodeMode(0);
  EXPECT_EQ(f.model.EepromImage[49], 0x0F);
  EXPECT_FALSE(f.rows.CmdqlEnabled());
  EXPECT_TRUE(f.model.ImageOnly);
  EXPECT_TRUE(f.port.data.empty());
}

TEST(Encode, EveryItemRestartsWriteTimeoutsButNotTheDroppedCount) {
  CoreFixture f;
  f.port.status = [](int) { return kKbdInputBufferFull; };
  f.model.ImageOnly = false;
  f.rows.Select(60, 1);
  f.rows.Select(73, 0);
  f.model.ApplyItem(60);
  f.model.ApplyItem(73);
  EXPECT_EQ(f.channel.WriteTimeouts(), 8) << "the bytes of the last item only";
  EXPECT_EQ(f.channel.DroppedBytes(), 16u);
}

}  // namespace
}  // namespace vane::eepvane::test
