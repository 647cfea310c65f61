/*
 * Drives AdvancedForm over a ConfigTables whose MsrTable holds ten groups of ten scan-code cells
 * and several pre/postamble character fields. ScriptedDialogs stands in for message boxes and
 * ScriptedEditor for the text dialog. Load turns cells into box and field texts, clearing the
 * cells it cannot show; ChangeBox and Edit change those texts; Save writes the boxes back. The
 * layout flag picks both the table layout and the token table, and UseLayout switches the two
 * together.
 */
#include "magvane/model/advanced_form.h"

#include <gtest/gtest.h>

#include <deque>

#include "support/scripted_dialogs.h"

namespace vane::magvane {
namespace {

// The pre/postamble dialog, answering from a queue (nullopt: cancelled).
struct ScriptedEditor : PrePostEditor {
  // Records the text and prompt shown and hands back the next queued answer, so a test must queue
  // one answer for every Edit the form makes.
  std::optional<std::string> Edit(const std::string &initialText,
                                  const std::string &prompt) override {
    shown.push_back({initialText, prompt});
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::deque<std::optional<std::string>> answers;
  std::vector<std::pair<std::string, std::string>> shown;
};

class AdvancedFormTest : public ::testing::Test {
 protected:
  void UseLayout(bool fw200) {
    tables.SetLayout(fw200);
    tokens = BuildTokenTable(fw200);
  }
  int32_t &Cell(int i) { return tables.MsrTable[i]; }
  // Group g's boxes follow kCellScanGroups at 10 * g; the form numbers them the same way, so group
  // 4, box 8 is form box 48.
  int32_t &Scan(int group, int box) { return Cell(kCellScanGroups + 10 * group + box); }

  ConfigTables tables;
  TokenTable tokens = BuildTokenTable(true);
  ScriptedDialogs dialogs;
  ScriptedEditor editor;
  AdvancedForm form{tables, tokens, dialogs, editor};
};

// Group 0 ends at its zero, and the code behind it is cleared. Group 1's ten fives show as "05" in
// boxes 0 to 7 and as a bare "5" in boxes 8 and 9, and 255 counts as no code and is cleared.
TEST_F(AdvancedFormTest, LoadEndsEachGroupAtItsFirstZeroAndPadsBoxesZeroToSeven) {
  Scan(0, 0) = 0x12;
  Scan(0, 1) = 0;
  Scan(0, 2) = 0x1C;  // behind the first zero: cleared
  for (int k = 0; k < 10; ++k) {
    Scan(1, k) = 5;
  }
  Scan(2, 0) = 255;  // no code
  form.Load(true);

  EXPECT_EQ(Scan(0, 2), 0);
  EXPECT_EQ(form.BoxText(0), "12");
  EXPECT_EQ(form.BoxText(2), "");
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(form.BoxText(10 + k), "05") << k;
  }
  EXPECT_EQ(form.BoxText(18), "5");
  EXPECT_EQ(form.BoxText(19), "5");
  EXPECT_EQ(Scan(2, 0), 0);
  EXPECT_EQ(form.BoxText(20), "");
  EXPECT_TRUE(form.ScanCodesEditable());
  EXPECT_FALSE(tables.RefreshInProgress);
}

// Box 1 is empty, so 0x34 moves up to cell 1, and group 9's boxes 95 and 97 land in cells 0 and 1.
// Hex is read in either case, and one digit is enough.
TEST_F(AdvancedFormTest, SaveCompactsEachGroupKeepingTheOrder) {
  form.Load(true);
  form.ChangeBox(0, "12");
  form.ChangeBox(1, "");
  form.ChangeBox(2, "34");
  form.ChangeBox(95, "e0");
  form.ChangeBox(97, "F");
  ASSERT_TRUE(form.Save());
  EXPECT_EQ(Scan(0, 0), 0x12);
  EXPECT_EQ(Scan(0, 1), 0x34);
  EXPECT_EQ(Scan(0, 2), 0);
  EXPECT_EQ(Scan(9, 0), 0xE0);
  EXPECT_EQ(Scan(9, 1), 0x0F);
  EXPECT_EQ(Scan(9, 5), 0);
  EXPECT_EQ(Scan(9, 7), 0);
  EXPECT_EQ(form.BoxText(2), "34");  // the boxes are not refilled
  EXPECT_TRUE(dialogs.boxes.empty());
}

// A value past one byte opens as empty in a padded box (group 3, box 30) but as "12C" in box 48.
// Save then refuses with two messages, points at box 48 and leaves the table as it was; once box
// 48 is cleared, Save writes zeros to both groups.
TEST_F(AdvancedFormTest, OutOfRangeCellOpensEmptyInPaddedBoxesAndBlocksTheSaveInBoxEight) {
  Scan(3, 0) = 0x12C;
  Scan(3, 1) = 0x12C;
  for (int k = 0; k < 8; ++k) {
    Scan(4, k) = 1;
  }
  Scan(4, 8) = 0x12C;
  form.Load(true);
  EXPECT_EQ(form.BoxText(30), "");
  EXPECT_EQ(form.BoxText(48), "12C");

  int badBox = -1;
  form.onBadBox = [&](int box) { badBox = box; };
  const auto before = tables.MsrTable;
  EXPECT_FALSE(form.Save());
  EXPECT_EQ(badBox, 48);
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Value should be only one byte hexidecimal",
                                                       "Bad Hexidecimal "}));
  EXPECT_EQ(tables.MsrTable, before);

  form.ChangeBox(48, "");
  ASSERT_TRUE(form.Save());
  EXPECT_EQ(Scan(3, 0), 0);
  EXPECT_EQ(Scan(4, 8), 0);
}

// ChangeBox returns the box that should take the focus, or -1: after one character, in the last
// box, and while a refresh is in progress.
TEST_F(AdvancedFormTest, FocusMovesToTheNextBoxOnceTwoCharactersAreTyped) {
  EXPECT_EQ(form.ChangeBox(0, "1"), -1);
  EXPECT_EQ(form.ChangeBox(0, "1F"), 1);
  EXPECT_EQ(form.ChangeBox(9, "1F"), 10);   // on into the next group
  EXPECT_EQ(form.ChangeBox(99, "1F"), -1);  // the last box keeps the focus
  tables.RefreshInProgress = true;
  EXPECT_EQ(form.ChangeBox(5, "1F"), -1);
}

TEST_F(AdvancedFormTest, CharacterFieldsDecodeByLayout) {
  // 150 is "{F1}" in the 2.00 layout and no token in the 1.90 layout, where it ends the text
  // and is cleared as soon as the window opens.
  Cell(kCellTrackPre1) = 'A';
  Cell(kCellTrackPre1 + 1) = 150;
  Cell(kCellTrackPre1 + 2) = 'B';
  // Cells 50 to 52 form character field 0, the same cells the Edit test below fills.
  Cell(50) = 'C';
  Cell(51) = 150;
  Cell(52) = 'D';
  form.Load(false);
  EXPECT_EQ(form.FieldText(2), "A{F1}B");
  EXPECT_TRUE(form.CharactersEditable());

  UseLayout(false);
  form.Load(false);
  EXPECT_EQ(form.FieldText(0), "C");
  EXPECT_EQ(Cell(51), 0);
  EXPECT_EQ(form.FieldText(2), "A");
  EXPECT_EQ(Cell(kCellTrackPre1 + 1), 0);
}

// Field 0 takes at most 3 characters and field 5 at most 8, as the prompts say. Tokens count as
// one character each, so "{Ctrl a}{Ctrl b}{CR}" fits and is stored as 1, 2 and 13. Four plain
// characters bring up an Error box and leave the field empty, and a cancelled edit changes
// nothing.
TEST_F(AdvancedFormTest, EditChecksTheLengthThenSavesTheField) {
  UseLayout(false);
  form.Load(false);
  editor.answers = {std::string("{Ctrl a}{Ctrl b}{CR}"), std::string("ABCD"), std::nullopt};

  form.Edit(0);
  EXPECT_EQ(editor.shown[0].second, "Please input preamble or postamble characters <= 3 Chrs");
  EXPECT_EQ(form.FieldText(0), "{Ctrl a}{Ctrl b}{CR}");
  EXPECT_EQ(Cell(50), 1);
  EXPECT_EQ(Cell(51), 2);
  EXPECT_EQ(Cell(52), 13);

  form.Edit(1);  // four characters in a three-character field
  EXPECT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].title, "Error");
  EXPECT_EQ(form.FieldText(1), "");

  form.Edit(5);  // cancelled
  EXPECT_EQ(editor.shown[2].second, "Please input preamble or postamble characters <= 8 Chrs");
  EXPECT_EQ(form.FieldText(5), "");
  EXPECT_EQ(dialogs.boxes.size(), 1u);
}

// Cells 95 to 102 are character field 3. An empty answer zeroes all eight of them and leaves other
// fields, such as the JIS postamble, alone.
TEST_F(AdvancedFormTest, SaveClearsEmptyFieldsAndEncodesTheOthers) {
  for (int c = 95; c < 103; ++c) {
    Cell(c) = 'x';  // track 1 postamble
  }
  Cell(kCellJisPost) = 'J';
  form.Load(false);
  EXPECT_EQ(form.FieldText(3), "xxxxxxxx");
  editor.answers = {std::string("")};
  form.Edit(3);
  for (int c = 95; c < 103; ++c) {
    EXPECT_EQ(Cell(c), 0) << c;
  }
  EXPECT_EQ(Cell(kCellJisPost), 'J');
}

}  // namespace
}  // namespace vane::magvane
