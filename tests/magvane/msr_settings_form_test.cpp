/*
 * Tests MsrSettingsForm directly against a ConfigTables and scripted dialogs, with no reader
 * involved. They cover how the typed delay text turns into the BCD delay cell or is refused with a
 * message, how Refresh selects options from the MSR cells and writes a cell only where a selection
 * changes, how a typed language is stored, and how ClosingSteps writes the pending choices and
 * copies the whole MSR table into ConfigImage's MSR area.
 */
#include "magvane/model/msr_settings_form.h"

#include <gtest/gtest.h>

#include "support/scripted_dialogs.h"

namespace vane::magvane {
namespace {

class MsrSettingsFormTest : public ::testing::Test {
 protected:
  // A reference into MsrTable, so the same call can set a cell before a step and check it
  // afterwards.
  int32_t &Cell(int i) { return tables.MsrTable[i]; }

  ConfigTables tables;
  ScriptedDialogs dialogs;
  // Declared after tables and dialogs, so both are built before the form receives them.
  MsrSettingsForm form{tables, dialogs};
};

struct DelayCase {
  const char *name;
  const char *text;
  int32_t stored;       // cell 40 afterwards (starts at 0x77)
  const char *message;  // nullptr: no box
};

class DelayTextTest : public MsrSettingsFormTest,
                      public ::testing::WithParamInterface<DelayCase> {};

// The cell starts at 0x77, so a refused text shows up as an unchanged cell.
TEST_P(DelayTextTest, StoresBcdOfTheFirstTwoDigitsOrRefuses) {
  const DelayCase &c = GetParam();
  Cell(kCellDelay) = 0x77;
  form.ChangeDelayText(c.text);
  EXPECT_EQ(Cell(kCellDelay), c.stored);
  EXPECT_EQ(form.DelayText(), c.text);  // the box is never corrected
  if (c.message) {
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, c.message);
    EXPECT_EQ(dialogs.boxes[0].icon, Icon::Information);
  } else {
    EXPECT_TRUE(dialogs.boxes.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DelayTextTest,
    ::testing::Values(DelayCase{"TwoDigits", "25", 0x25, nullptr},
                      DelayCase{"OneDigit", "9", 9, nullptr},
                      DelayCase{"ThreeDigitsBelowTen", "010", 0x01, nullptr},
                      DelayCase{"ThreeDigitsBelowHundred", "099", 0x09, nullptr},
                      DelayCase{"Empty", "", 0, nullptr}, DelayCase{"Largest", "99", 0x99, nullptr},
                      DelayCase{"Hundred", "100", 0x77, "Should be small then 99 "},
                      DelayCase{"ThirtyDigits", "123456789012345678901234567890", 0x77,
                                "Should be small then 99 "},
                      DelayCase{"HexLetter", "1a", 0x77, "Should be all numeric"},
                      DelayCase{"Negative", "-5", 0x77, "Should be all numeric"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MsrSettingsFormTest, RefreshShowsDelayNibblesAsCharactersAndRefusesNonDigits) {
  // Each nibble is shown as '0' plus its value: 1 gives '1' and 10 gives ':', so the text is "1:".
  // That text is not numeric, so the form shows a box and leaves the cell unchanged.
  Cell(kCellDelay) = 0x1A;
  form.Refresh();
  EXPECT_EQ(form.DelayText(), "1:");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Should be all numeric"});
  EXPECT_EQ(Cell(kCellDelay), 0x1A);

  // The same text again is no change: a second refresh does not repeat the box.
  form.Refresh();
  EXPECT_EQ(dialogs.boxes.size(), 1u);

  // A valid cell clears the bad text, and refreshing it does not rewrite the cell.
  Cell(kCellDelay) = 0x25;
  form.Refresh();
  EXPECT_EQ(form.DelayText(), "25");
  EXPECT_EQ(Cell(kCellDelay), 0x25);
}

TEST_F(MsrSettingsFormTest, RefreshSelectsFromTheCells) {
  // Tracks 0x05 sets the bits for tracks 1 and 3 but not track 2.
  Cell(kCellTracks) = 0x05;
  Cell(kCellOptions) = 0x80;
  Cell(kCellLanguage) = '5';
  Cell(kCellErrorBeep) = 0;
  Cell(kCellOutputFormat) = 0x0D;  // scan codes, break only, LRC
  form.Refresh();
  EXPECT_EQ(form.Selected(MsrOption::Track1), kYes);
  EXPECT_EQ(form.Selected(MsrOption::Track2), kNo);
  EXPECT_EQ(form.Selected(MsrOption::Track3), kYes);
  EXPECT_EQ(form.Selected(MsrOption::Sentinels), kNo);
  EXPECT_EQ(form.Selected(MsrOption::MsrFunction), kNo);
  EXPECT_EQ(form.Selected(MsrOption::GoodReadBeep), kYes);
  EXPECT_EQ(form.Selected(MsrOption::ErrorBeep), kNo);
  EXPECT_EQ(form.Selected(MsrOption::OutputFormat), kSendAsScancode);
  EXPECT_EQ(form.Selected(MsrOption::OutputWay), kBreakOnly);
  EXPECT_EQ(form.Selected(MsrOption::Lrc), kYes);
  // Language '5' selects list position 5, shown as ITALY.
  EXPECT_EQ(form.LanguagePosition(), 5);
  EXPECT_EQ(form.LanguageText(), "ITALY");
  EXPECT_EQ(Cell(kCellTracks), 0x05);
  EXPECT_EQ(Cell(kCellOutputFormat), 0x0D);
}

TEST_F(MsrSettingsFormTest, RefreshActsAsAClickOnlyWhereTheSelectionChanges) {
  // The click selects No first, so the refresh that follows sees cell 3 as a change to Yes and
  // writes 1 back, as a click on Yes would.
  form.Click(MsrOption::ErrorBeep, kNo);
  Cell(kCellErrorBeep) = 3;
  form.Refresh();
  EXPECT_EQ(form.Selected(MsrOption::ErrorBeep), kYes);
  EXPECT_EQ(Cell(kCellErrorBeep), 1);

  // "Send as Character" newly selected clears bits 0x10 to 0x80 with the scan-code bit; 0x06
  // fits no output way, so none is selected.
  MsrSettingsForm fresh(tables, dialogs);
  Cell(kCellOutputFormat) = 0xF6;
  fresh.Refresh();
  EXPECT_EQ(fresh.Selected(MsrOption::OutputFormat), kSendAsCharacter);
  EXPECT_EQ(fresh.Selected(MsrOption::OutputWay), kNoChoice);
  EXPECT_EQ(Cell(kCellOutputFormat), 0x06);

  // Already selected: the refresh leaves the cell alone.
  Cell(kCellOutputFormat) = 0xF0;
  fresh.Refresh();
  EXPECT_EQ(Cell(kCellOutputFormat), 0xF0);
  EXPECT_EQ(fresh.Selected(MsrOption::OutputWay), kMakeBreak);
}

TEST_F(MsrSettingsFormTest, TypedLanguageStores47AndShowsAsUsAfterRefresh) {
  Cell(kCellLanguage) = '2';
  form.Refresh();
  // A language that is not in the list stores 47 and leaves no list position selected.
  form.TypeLanguage("XX");
  EXPECT_EQ(Cell(kCellLanguage), 47);
  EXPECT_EQ(form.LanguagePosition(), kNoChoice);
  form.Refresh();
  EXPECT_EQ(form.LanguagePosition(), 0);
  EXPECT_EQ(form.LanguageText(), "US");
  EXPECT_EQ(Cell(kCellLanguage), 47);  // the refresh does not write the cell
}

TEST_F(MsrSettingsFormTest, ClosingStepsWriteTheChoicesAndStoreTheMsrArea) {
  Cell(kCellOptions) = 0x84;
  Cell(kCellTracks) = 0xFF;
  Cell(kCellErrorBeep) = 1;
  Cell(kCellOutputFormat) = 0x08;  // LRC on
  Cell(kCellLanguage) = '0';
  // Cell 256 lies past the first 256 cells and must still be copied into ConfigImage.
  Cell(256) = 77;
  form.Refresh();

  form.Click(MsrOption::Track2, kNo);
  form.Click(MsrOption::Sentinels, kNo);
  form.Click(MsrOption::GoodReadBeep, kNo);
  form.Click(MsrOption::ErrorBeep, kNo);
  form.Click(MsrOption::OutputWay, kBreakOnly);
  // Position 3 is picked but not written until ClosingSteps, which stores it as '3'.
  form.ChooseLanguage(3);
  EXPECT_EQ(Cell(kCellLanguage), '0');  // a list pick alone writes nothing

  form.ClosingSteps();
  EXPECT_EQ(Cell(kCellLanguage), '3');
  // Options 0x84 loses 0x80 to good-read beep No; tracks 0x07 without track 2's 0x02 gives 0x05.
  EXPECT_EQ(Cell(kCellTracks), 0x05);  // "No" sentinels masks with 0x07
  EXPECT_EQ(Cell(kCellOptions), 0x04);
  EXPECT_EQ(Cell(kCellErrorBeep), 0);
  EXPECT_EQ(Cell(kCellOutputFormat), 0x0C);  // break only kept, LRC left as its buttons wrote it
  for (int i = 0; i < kMsrCells; ++i) {
    ASSERT_EQ(tables.ConfigImage[kMsrAreaStart + i], Cell(i)) << "cell " << i;
  }
  // ClosingSteps does not set the image flags; they stay 0.
  EXPECT_EQ(tables.ImageFlags(), 0);
}

}  // namespace
}  // namespace vane::magvane
