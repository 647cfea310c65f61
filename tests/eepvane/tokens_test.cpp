/*
 * Tests the conversion between what a person types into a text field and the characters stored.
 * TokensToText turns brace tokens into control characters and checks the result against the item's
 * length limit. In scan-code mode it instead checks <hh> groups and their count for some items. It
 * returns "" and shows one Error box on rejection. TextToTokens turns stored control characters
 * back into tokens, and IsHexDigit accepts a single upper-case hex digit.
 */
#include <gtest/gtest.h>

#include "eepvane/model/tokens.h"
#include "support/scripted_dialogs.h"

namespace vane::eepvane {
namespace {

struct EntryCase {
  const char *name;
  // entry is the typed text; item and scanInput choose the rules applied to it.
  std::string entry;
  int item;
  int scanInput;
  std::string result;   // "" when rejected
  std::string message;  // "" when none
};

class TokensToTextTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(TokensToTextTest, ConvertsOrRejectsWithItsMessage) {
  const EntryCase c = GetParam();
  ScriptedDialogs dialogs;
  // A rejected entry returns "" and shows exactly one box, titled Error with the error icon. An
  // accepted entry shows no box.
  EXPECT_EQ(TokensToText(c.entry, c.item, c.scanInput, dialogs), c.result);
  if (c.message.empty()) {
    EXPECT_TRUE(dialogs.boxes.empty());
  } else {
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, c.message);
    EXPECT_EQ(dialogs.boxes[0].title, "Error");
    EXPECT_EQ(dialogs.boxes[0].icon, Icon::Error);
  }
}

// The trailing text of the message for entries that are not made of whole <hh> groups.
const std::string kFormat = "  It is not the right input format. Please try again.";

INSTANTIATE_TEST_SUITE_P(
    Tokens, TokensToTextTest,
    ::testing::Values(
        EntryCase{"TabAndOneCharacterFitThree", "{TAB}A", 9, 0, "\tA", ""},
        EntryCase{"TabAndThreeCharactersDoNot", "{TAB}ABC", 9, 0, "",
                  "Bad Input! \\x09ABC  It is only allowed no more than 3 characters to enter."},
        EntryCase{"LowerCaseTokenIsLiteral", "{ctrl-a}", 10, 0, "",
                  "Bad Input! {ctrl-a}  It is only allowed no more than 3 characters to enter."},
        EntryCase{"CtrlMIsCarriageReturn", "{CTRL-M}{ENTER}", 65, 0, "\r\r", ""},
        EntryCase{"EightCharactersFitATrack", "{ESC}1234567", 70, 0,
                  "\x1b"
                  "1234567",
                  ""},
        EntryCase{"NineCharactersDoNot", "123456789", 70, 0, "",
                  "Bad Input! 123456789  It is only allowed no more than 8 characters to enter."},
        EntryCase{"ALongEntryIsQuotedCut", std::string(3000, 'x'), 70, 0, "",
                  "Bad Input! " + std::string(40, 'x') +
                      "\xE2\x80\xA6  It is only allowed no more than 8 characters to enter."},
        EntryCase{"LowerCaseHexAccepted", "<1a>", 67, 1, "<1a>", ""},
        EntryCase{"OutOfRange", "<G1>", 67, 1, "",
                  "Bad Input  <G1>  It's out of the range (00 - FF)."},
        EntryCase{"MisplacedBrackets", "1A<>", 67, 1, "", "Bad Input  1A<>"},
        EntryCase{"NotWholeGroups", "<1A", 67, 1, "", "Bad Input! <1A" + kFormat},
        EntryCase{"SixGroupsForItem65", "<01><02><03><04><05><06>", 65, 1,
                  "<01><02><03><04><05><06>", ""},
        EntryCase{"SevenGroupsForItem65", "<01><02><03><04><05><06><07>", 65, 1, "",
                  "Bad Input! <01><02><03><04><05><06><07>  Please enter less than 6 scan codes."},
        EntryCase{"EightGroupsForItem67", "<01><02><03><04><05><06><07><08>", 67, 1,
                  "<01><02><03><04><05><06><07><08>", ""},
        EntryCase{"NineGroupsForItem67", "<01><02><03><04><05><06><07><08><09>", 67, 1, "",
                  "Bad Input! <01><02><03><04><05><06><07><08><09>  Please enter less than 8 "
                  "scan codes."},
        EntryCase{"OtherItemInScanCodesUnchecked", "<ZZ>", 9, 1, "<ZZ>", ""},
        EntryCase{"EmptyEntry", "", 67, 1, "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Tokens, StoredControlCharactersRoundTripThroughTheirTokens) {
  ScriptedDialogs dialogs;
  EXPECT_EQ(TextToTokens("\x17"), "{CTRL-W}");
  EXPECT_EQ(TextToTokens("\x18"), "{CTRL-X}");
  // Each control character that has a token is written as that token. Codes 0 and 0x1c have none
  // and pass through unchanged.
  EXPECT_EQ(TextToTokens(std::string("\x08\x09\x0d\x1b\x01\x1a", 6)),
            "{BACKSPACE}{TAB}{ENTER}{ESC}{CTRL-A}{CTRL-Z}");
  EXPECT_EQ(TextToTokens(std::string("\x00\x1c", 2)), std::string("\x00\x1c", 2))
      << "codes without a token stay raw";
  // Codes 1 to 27 all come back as the same single character after TextToTokens and then
  // TokensToText for item 67 in text mode, with no message.
  for (int code = 1; code <= 27; ++code) {
    const std::string stored(1, static_cast<char>(code));
    EXPECT_EQ(TokensToText(TextToTokens(stored), 67, 0, dialogs), stored) << code;
  }
  EXPECT_TRUE(dialogs.boxes.empty());
}

// Only a one-character string in 0-9 or A-F is accepted; lower case, other letters, empty, two
// digits and a space are not.
TEST(Tokens, IsHexDigitTakesExactlyOneUpperCaseDigit) {
  for (const char *yes : {"0", "9", "A", "F"}) {
    EXPECT_TRUE(IsHexDigit(yes)) << yes;
  }
  for (const char *no : {"a", "G", "", "00", " "}) {
    EXPECT_FALSE(IsHexDigit(no)) << no;
  }
}

}  // namespace
}  // namespace vane::eepvane
