/*
 * Checks how ValueForMessage turns raw bytes into text for a message. Printable ASCII stays as it
 * is, other Latin-1 letters become UTF-8, control bytes become \xNN escapes, and at most 40
 * characters are kept before an ellipsis. A random round then feeds arbitrary bytes and checks the
 * output's length and encoding.
 */
#include "common/text.h"

#include <gtest/gtest.h>

#include <random>

namespace vane {
namespace {

struct ShownCase {
  const char *name;
  std::string value;
  std::string shown;
};

class ValueForMessageTest : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ValueForMessageTest, ShowsAReadableExcerpt) {
  EXPECT_EQ(ValueForMessage(GetParam().value), GetParam().shown);
}

const std::string k40(40, 'a');

// 0xE9 becomes C3 A9 and 0xA0 becomes C2 A0, while 0x7F and 0x80..0x9F are escaped. The limit
// counts characters, so 41 escapes keep 40 of them.
INSTANTIATE_TEST_SUITE_P(
    Values, ValueForMessageTest,
    ::testing::Values(ShownCase{"PrintableAsItIs", "12a", "12a"},
                      ShownCase{"Latin1LettersInUtf8", "Caf\xE9", "Caf\xC3\xA9"},
                      ShownCase{"ControlBytesEscaped", "\t{\r\x7F", "\\x09{\\x0D\\x7F"},
                      ShownCase{"C1ControlsEscaped", "\x85\x9F\xA0", "\\x85\\x9F\xC2\xA0"},
                      ShownCase{"ZeroByteEscaped", std::string("a\0b", 3), "a\\x00b"},
                      ShownCase{"FortyCharactersUncut", k40, k40},
                      ShownCase{"LongerCutWithEllipsis", k40 + "b", k40 + "\xE2\x80\xA6"},
                      ShownCase{"EscapesCountAsOneCharacter", std::string(41, '\x01'),
                                [] {
                                  std::string s;
                                  for (int i = 0; i < 40; ++i) {
                                    s += "\\x01";
                                  }
                                  return s + "\xE2\x80\xA6";
                                }()}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ValueForMessageTest, RandomBytesGiveShortValidUtf8WithoutControls) {
  // The fixed seed repeats the same 200 inputs on every run; lengths from 1 to 300 reach both
  // sides of the 40-character cut.
  std::mt19937 random(9);
  for (int round = 0; round < 200; ++round) {
    std::string bytes(1 + random() % 300, '\0');
    for (char &c : bytes) {
      c = static_cast<char>(random() & 0xFF);
    }
    const std::string shown = ValueForMessage(bytes);
    // Each of at most 40 characters takes at most four bytes ("\xNN"), plus the ellipsis.
    ASSERT_LE(shown.size(), 40u * 4 + 3);
    for (size_t i = 0; i < shown.size(); ++i) {
      const auto b = static_cast<unsigned char>(shown[i]);
      ASSERT_TRUE(b >= 0x20 && b != 0x7F) << i;
      if (b >= 0x80) {
        // A lead byte followed by its continuation bytes, none of them a C1 control.
        const int extra = b >= 0xE0 ? 2 : 1;
        // The only three-byte sequence allowed is the ellipsis, so a lead byte must be a two-byte
        // one or start E2 80 A6.
        ASSERT_TRUE((b & 0xE0) == 0xC0 || shown.compare(i, 3, "\xE2\x80\xA6") == 0);
        if (extra == 1) {
          ASSERT_GE(b, 0xC2);
          ASSERT_TRUE(b > 0xC2 || static_cast<unsigned char>(shown[i + 1]) >= 0xA0);
        }
        i += static_cast<size_t>(extra);
      }
    }
  }
}

}  // namespace
}  // namespace vane
