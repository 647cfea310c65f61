/*
 * Checks the conversion between key text, written with brace tokens such as "{CR}", and the
 * integer cells of a field, for the 2.00 and 1.90 token tables. Text is encoded into a slice of a
 * cell vector, with unknown tokens reported through ScriptedDialogs, and decoded back, sometimes
 * with cells rewritten. Length limits, one-byte hex input and hex display of scan cells are
 * checked alongside.
 */
#include "magvane/model/key_tokens.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "support/scripted_dialogs.h"

namespace vane::magvane {
namespace {

TEST(TokenTableTest, BothLayoutsHoldTheirEntriesInOrder) {
  const TokenTable t200 = BuildTokenTable(true);
  struct Entry {
    int index;
    const char *text;
    int32_t code;
  };
  // Spot checks of the 2.00 table; {CR} at 0 and {Enter (L)} at 58 share code 13.
  for (const Entry &e :
       {Entry{0, "{CR}", 13}, Entry{1, "{Shift L}", 144}, Entry{7, "{F1}", 150},
        Entry{18, "{F12}", 161}, Entry{30, "{Right}", 173}, Entry{31, "{Num 0}", 174},
        Entry{45, "{Num +}", 188}, Entry{46, "{Ctrl a}", 1}, Entry{53, "{Back Space}", 8},
        Entry{58, "{Enter (L)}", 13}, Entry{59, "{Ctrl n}", 14}, Entry{71, "{Ctrl z}", 26},
        Entry{73, "{Ctrl \\}", 28}}) {
    EXPECT_EQ(t200[e.index].text, e.text) << e.index;
    EXPECT_EQ(t200[e.index].code, e.code) << e.index;
  }
  const TokenTable t190 = BuildTokenTable(false);
  // In the 1.90 table each checked entry's code equals its index, and entries from 29 on are empty
  // with code 0.
  for (const Entry &e :
       {Entry{1, "{Ctrl a}", 1}, Entry{8, "{Back Space}", 8}, Entry{13, "{Enter (L)}", 13},
        Entry{27, "{ESC}", 27}, Entry{28, "{Ctrl \\}", 28}, Entry{29, "", 0}, Entry{73, "", 0}}) {
    EXPECT_EQ(t190[e.index].text, e.text) << e.index;
    EXPECT_EQ(t190[e.index].code, e.code) << e.index;
  }
}

struct EncodeCase {
  const char *name;
  bool fw200;
  std::string text;
  std::array<int32_t, 8> cells;
  std::string shown;  // DecodeKeyText of the cells
  size_t messages;    // "No find such key " boxes
};

class EncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTest, EncodesAndShowsBack) {
  const EncodeCase &c = GetParam();
  const TokenTable tokens = BuildTokenTable(c.fw200);
  ScriptedDialogs dialogs;
  // Twenty cells of 77 with the field in cells 5 to 12, so any write outside it shows in cells 4
  // or 13.
  std::vector<int32_t> table(20, 77);
  EncodeKeyText(tokens, dialogs, table, 5, c.text, 8);
  // Cells past the encoded text come back 0: "AB{CR}" gives 65, 66, 13 and five zeros.
  EXPECT_EQ(std::vector<int32_t>(table.begin() + 5, table.begin() + 13),
            std::vector<int32_t>(c.cells.begin(), c.cells.end()));
  EXPECT_EQ(table[4], 77);  // neighbours untouched
  EXPECT_EQ(table[13], 77);
  ASSERT_EQ(dialogs.boxes.size(), c.messages);
  for (const auto &box : dialogs.boxes) {
    EXPECT_EQ(box.text, "No find such key ");
    EXPECT_EQ(box.icon, Icon::Information);
  }
  // Decoding the same cells gives the shown text, which may differ from the input.
  EXPECT_EQ(DecodeKeyText(tokens, table, 5, 8), c.shown);
}

// {Enter (L)} decodes as {CR}; {F10} is matched whole rather than as {F1}; case matters, giving
// 146 and 12. In 2.00 an unknown token leaves the remaining cells 0 and shows one box per
// remaining cell, 8 for "{Foo}" and 8 - 2 = 6 for "AB{Foo}"; in 1.90 it ends the field without a
// box.
INSTANTIATE_TEST_SUITE_P(
    Texts, EncodeTest,
    ::testing::Values(
        EncodeCase{"LettersAndToken", true, "AB{CR}", {65, 66, 13}, "AB{CR}", 0},
        EncodeCase{"EnterShowsAsCR", true, "{Enter (L)}", {13}, "{CR}", 0},
        EncodeCase{"F10IsMatchedWhole", true, "{F10}0", {159, '0'}, "{F10}0", 0},
        EncodeCase{"CaseMatters", true, "{Ctrl L}{Ctrl l}", {146, 12}, "{Ctrl L}{Ctrl l}", 0},
        EncodeCase{"TextBeyondTheFieldIsDropped",
                   true,
                   "ABCDEFGHIJ",
                   {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'},
                   "ABCDEFGH",
                   0},
        EncodeCase{"UnknownTokenIn200", true, "{Foo}", {}, "", 8},
        EncodeCase{"UnknownTokenAfterTextIn200", true, "AB{Foo}", {65, 66}, "AB", 6},
        EncodeCase{"UnknownTokenIn190EndsTheField", false, "A{F1}B", {65}, "A", 0},
        EncodeCase{"HighLatin1ByteIsStoredButShowsAsEnd", false, "\xE9", {0xE9}, "", 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DecodeTest, CodesWithoutTokenAbove127EndTheTextAndBecomeZero) {
  const TokenTable t200 = BuildTokenTable(true);
  const TokenTable t190 = BuildTokenTable(false);
  // 200 has no token in 2.00, so decoding stops there and the cell is rewritten to 0; the 66 after
  // it is not shown.
  std::vector<int32_t> cells = {65, 200, 66, 0};
  EXPECT_EQ(DecodeKeyText(t200, cells, 0, 4), "A");
  EXPECT_EQ(cells, (std::vector<int32_t>{65, 0, 66, 0}));

  cells = {65, 150, 66, 0};  // {F1} in 2.00, nothing in 1.90
  EXPECT_EQ(DecodeKeyText(t200, cells, 0, 4), "A{F1}B");
  // 150 is {F1} only in 2.00; the 1.90 decode stops there and zeroes it.
  EXPECT_EQ(DecodeKeyText(t190, cells, 0, 4), "A");
  EXPECT_EQ(cells[1], 0);

  cells = {65, 0, 66};  // in 1.90 a zero cell adds nothing and later cells still show
  EXPECT_EQ(DecodeKeyText(t190, cells, 0, 3), "AB");
  // 2.00 treats the zero cell as the end of the text.
  EXPECT_EQ(DecodeKeyText(t200, cells, 0, 3), "A");

  // A negative code also ends the text but stays in place; only codes above 127 are zeroed.
  cells = {-5, 65};
  EXPECT_EQ(DecodeKeyText(t200, cells, 0, 2), "");
  EXPECT_EQ(cells[0], -5);
}

struct LengthCase {
  const char *name;
  bool fw200;
  int field;
  std::string text;
  const char *message;  // nullptr: passes
};

class LengthCheckTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(LengthCheckTest, CountsTokensAsOneCharacter) {
  const LengthCase &c = GetParam();
  ScriptedDialogs dialogs;
  // The preamble limit passed in: 8 for 2.00, 3 for 1.90.
  const int preambleLength = c.fw200 ? 8 : 3;
  EXPECT_EQ(CheckLength(BuildTokenTable(c.fw200), dialogs, c.text, c.field, preambleLength),
            c.message == nullptr);
  if (c.message == nullptr) {
    EXPECT_TRUE(dialogs.boxes.empty());
  } else {
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, c.message);
    EXPECT_EQ(dialogs.boxes[0].title, "Error");
    EXPECT_EQ(dialogs.boxes[0].icon, Icon::Error);
  }
}

// A token counts as one character, so three tokens pass a 3-character preamble in 1.90, while
// "{F1}", no token there, counts as four. In 1.90, fields 0 and 1 get the limit of 3, and field 9
// takes eight.
INSTANTIATE_TEST_SUITE_P(
    Fields, LengthCheckTest,
    ::testing::Values(
        LengthCase{"EightPlainPassATrackField", true, 2, "ABCDEFGH", nullptr},
        LengthCase{"NinePlainFailATrackField", true, 5, "ABCDEFGHI",
                   "Bad Input! ABCDEFGHI  It is only allowed no more than 8 characters to enter."},
        LengthCase{"TrackFieldsAllowEightIn190", false, 9, "ABCDEFGH", nullptr},
        LengthCase{"ThreeTokensPassThe190Preamble", false, 0, "{Ctrl a}{Ctrl b}{CR}", nullptr},
        LengthCase{"F1IsFourCharactersIn190", false, 1, "{F1}",
                   "Bad Input! {F1}  It is only allowed no more than 3 characters to enter."},
        LengthCase{"EightNamedKeysPassThe200Preamble", true, 0,
                   "{F1}{F2}{F3}{F4}{Up}{Down}{CR}{ESC}", nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

struct HexCase {
  const char *name;
  std::string text;
  bool valid;
  int value;
};

class HexBoxTest : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexBoxTest, AcceptsAtMostTwoHexDigits) {
  ScriptedDialogs dialogs;
  EXPECT_EQ(CheckHexByte(dialogs, GetParam().text), GetParam().valid);
  if (GetParam().valid) {
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(ParseHexByte(GetParam().text), GetParam().value);
  } else {
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "Value should be only one byte hexidecimal");
    EXPECT_EQ(dialogs.boxes[0].icon, Icon::Information);
  }
}

// Empty text is accepted and gives 0; three digits, a non-hex character or a leading blank are
// refused.
INSTANTIATE_TEST_SUITE_P(Boxes, HexBoxTest,
                         ::testing::Values(HexCase{"Empty", "", true, 0},
                                           HexCase{"OneDigit", "7", true, 7},
                                           HexCase{"LowerCase", "e0", true, 0xE0},
                                           HexCase{"UpperCase", "F0", true, 0xF0},
                                           HexCase{"MixedCase", "aB", true, 0xAB},
                                           HexCase{"ThreeDigits", "123", false, 0},
                                           HexCase{"NoHexDigit", "G1", false, 0},
                                           HexCase{"LeadingBlank", " 1", false, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ScanCellTest, ShowsUpperCaseHexWithoutLeadingZeros) {
  // Zero shows as an empty box; other values appear in upper-case hex without leading zeros, 0x1C
  // as "1C".
  EXPECT_EQ(ScanCellText(0), "");
  EXPECT_EQ(ScanCellText(7), "7");
  EXPECT_EQ(ScanCellText(0xE0), "E0");
  EXPECT_EQ(ScanCellText(0x1C), "1C");
}

}  // namespace
}  // namespace vane::magvane
