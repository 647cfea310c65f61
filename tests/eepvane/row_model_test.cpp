/*
 * Tests the static item table and RowModel. Every item from kFirstItem to kLastItem has a matching
 * number, a label, a kind and a button that follows from the kind. A fresh RowModel starts with
 * the window's initial chooser and combo texts. Scroll moves only a row's selection, by a rule
 * that depends on the row. GoRefresh copies selections into chooser texts and switches captions,
 * combo 5 and the Cmdql flag by mode.
 */
#include <gtest/gtest.h>

#include "eepvane/model/row_model.h"

namespace vane::eepvane {
namespace {

TEST(ItemTable, EveryRowHasItsPlaceKindAndChooser) {
  int bits = 0, numbers = 0, texts = 0;
  // Item(n) must return the entry whose item field is n for every n in the range, so the table
  // cannot be out of order.
  for (int n = kFirstItem; n <= kLastItem; ++n) {
    const ItemInfo &info = Item(n);
    EXPECT_EQ(info.item, n);
    EXPECT_FALSE(info.label.empty()) << n;
    bits += info.kind == ItemKind::Bit;
    numbers += info.kind == ItemKind::Number;
    texts += info.kind == ItemKind::Text;
    // Number and Text rows carry an "Edit" button, and every other kind carries "Write".
    EXPECT_EQ(info.button,
              info.kind == ItemKind::Number || info.kind == ItemKind::Text ? "Edit" : "Write")
        << n;
  }
  // Exact counts per kind, so adding or reclassifying an item shows up here.
  EXPECT_EQ(bits, 36);
  EXPECT_EQ(numbers, 21);
  EXPECT_EQ(texts, 10);
  // Spot checks of the control names and the field length kept with the items.
  EXPECT_EQ(Item(5).chooser, "Combo1");
  EXPECT_EQ(Item(20).chooser, "Combo4");
  EXPECT_EQ(Item(47).chooser, "cb(47)");
  EXPECT_EQ(Item(7).tabControl, "SSTab1");
  EXPECT_EQ(Item(65).frameName, "frame3(11)");
  EXPECT_EQ(Item(66).fieldLength, 3);
}

TEST(RowModel, StartsAsTheWindowIsDesigned) {
  RowModel rows;
  // Row 1 starts with one list entry, row 3 with none, and the combos start with fixed texts.
  // Combo 5 lists NO before YES.
  EXPECT_EQ(rows.Row(1).entries, std::vector<std::string>{"KEYBOARD"});
  EXPECT_EQ(rows.Row(60).chooserText, "NO");
  EXPECT_EQ(rows.Row(8).chooserText, "Trigger");
  EXPECT_EQ(rows.Row(47).chooserText, "0");
  EXPECT_TRUE(rows.Row(3).entries.empty());
  EXPECT_EQ(rows.Combo(1).text, "US");
  EXPECT_EQ(rows.Combo(2).text, "TK1");
  EXPECT_EQ(rows.Combo(3).text, "*");
  EXPECT_EQ(rows.Combo(4).text, "*");
  EXPECT_EQ(rows.Combo(5).entries, (std::vector<std::string>{"NO", "YES"}));
}

// A first selection of -1 means the row starts with its selection cleared instead of selected.
struct ScrollCase {
  const char *name;
  int item;
  std::vector<int> selections;  // starting selection, then the selection after each scroll
};

class ScrollTest : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(ScrollTest, MovesOnlyTheSelection) {
  RowModel rows;
  const ScrollCase c = GetParam();
  if (c.selections[0] >= 0) {
    // Item 60 flips between 0 and 1, and with no selection it goes to 0. Item 47 cycles 0, 1, 2,
    // 0, and with no selection it stays -1. Items 5 and 19 never move.
    rows.Select(c.item, c.selections[0]);
  } else {
    rows.ClearSelection(c.item);
  }
  const std::string chooser = rows.Row(c.item).chooserText;
  for (size_t i = 1; i < c.selections.size(); ++i) {
    rows.Scroll(c.item);
    EXPECT_EQ(rows.Selected(c.item), c.selections[i]) << "after scroll " << i;
  }
  // Scrolling never rewrites the chooser text; only GoRefresh copies a selection into it.
  EXPECT_EQ(rows.Row(c.item).chooserText, chooser);
}

// Each case's name becomes the test name through the lambda.
INSTANTIATE_TEST_SUITE_P(RowModel, ScrollTest,
                         ::testing::Values(ScrollCase{"YesNoFlips", 60, {0, 1, 0, 1}},
                                           ScrollCase{"YesNoWithoutSelectionGoesToNo", 60, {-1, 0}},
                                           ScrollCase{"SupplementalCycles", 47, {0, 1, 2, 0}},
                                           ScrollCase{
                                               "SupplementalWithoutSelectionStays", 47, {-1, -1}},
                                           ScrollCase{"CountryStays", 5, {2, 2}},
                                           ScrollCase{"StartCodeStays", 19, {6, 6}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RowModel, GoRefreshCopiesListsIntoChoosersAndShowsTheMode) {
  RowModel rows;
  int rowNotes = 0, captionNotes = 0;
  rows.onRowChanged = [&](int) { ++rowNotes; };
  rows.onCaptionsChanged = [&] { ++captionNotes; };
  rows.Select(60, 1);
  rows.ClearSelection(61);
  rows.Select(8, 1);
  rows.SetChooserText(47, "7");

  // With mode 0, row 60 selected at 1 shows "YES", row 61 with no selection shows an empty text,
  // and row 8 shows its entry at 1. Row 47 keeps the "7" set by hand.
  rows.GoRefresh(0);
  EXPECT_EQ(rows.Row(60).chooserText, "YES");
  EXPECT_EQ(rows.Row(61).chooserText, "");
  EXPECT_EQ(rows.Row(8).chooserText, "Auto Detect");
  EXPECT_EQ(rows.Row(47).chooserText, "7") << "supplemental choosers are the decoder's";
  EXPECT_EQ(rows.Frame4Caption(), "Preamble/Postamble Setting");
  // In mode 0 the frame 3(11) caption is 41 characters long, combo 5 is set to its entry 0 ("NO"),
  // and Cmdql is disabled.
  EXPECT_EQ(rows.Frame311Caption().size(), 41u);
  EXPECT_EQ(rows.Combo(5).text, "NO");
  EXPECT_EQ(rows.Combo(5).selected, 0);
  EXPECT_FALSE(rows.CmdqlEnabled());

  // Mode 1 switches that caption to the hexadecimal one, sets combo 5 to "YES" and enables Cmdql.
  // Both callbacks have fired by now.
  rows.GoRefresh(1);
  EXPECT_EQ(rows.Frame311Caption(), "Preamble/Postamble Setting In Hexidecimal");
  EXPECT_EQ(rows.Combo(5).text, "YES");
  EXPECT_TRUE(rows.CmdqlEnabled());
  EXPECT_GT(rowNotes, 0);
  EXPECT_GT(captionNotes, 0);
}

}  // namespace
}  // namespace vane::eepvane
