/*
 * Tests the EEPROM firmware (1.7) of the virtual reader. A read-image frame types the version and
 * all 128 EEPROM bytes as nibble keys, a setting frame changes only its item's bytes, and a
 * malformed frame changes nothing. Three frame forms set or clear bit 4 of byte 49, and a
 * two-frame reset restores the factory image and rewrites an attached state file. The
 * parameterised suites run their tables through EepromReader, which builds a factory reader with
 * chosen bytes altered, and compare the whole memory before and after.
 */
#include <map>

#include "support/support.h"
#include "virtualreader/reader_fixture.h"

namespace vane::test {
namespace {

using Bytes = std::map<size_t, uint8_t>;

class EepromReader : public ReaderFixture {
 protected:
  // Each test starts from the plain factory reader; MakeWith replaces it when a test needs altered
  // bytes.
  void SetUp() override { Make("1.7"); }
  // A reader whose EEPROM is the factory one with these bytes changed.
  void MakeWith(const Bytes &bytes) {
    ReaderState s = FactoryReaderState("1.7");
    for (const auto &[at, v] : bytes) {
      s.memory[at] = v;
    }
    Make(s);
  }
  // The return type is a vector by value, so each snapshot stays fixed while the reader's memory
  // changes.
  std::vector<uint8_t> Memory() const { return reader_->State().memory; }
};

TEST_F(EepromReader, ReadImageTypesVersionThenEveryByteAfterTheCaptureIsArmed) {
  ReaderState s = FactoryReaderState("1.7");
  // Bytes 0 and 1 keep the factory guard pair. Every other byte gets i*7 truncated to a byte, e.g.
  // byte 40 holds 280 & 0xFF = 0x18.
  for (size_t i = 2; i < s.memory.size(); ++i) {
    s.memory[i] = static_cast<uint8_t>(i * 7);
  }
  Make(s);
  SendFrame({0x63, 0x52});
  // The program arms its capture only 100 ms after the frame end.
  EXPECT_TRUE(RunMs(110).empty());
  RunMs(5000);

  // Two version nibbles (1 and 7) plus two nibbles for each of 128 bytes: 2 + 256 = 258 keys.
  ASSERT_EQ(Keys().size(), 258u);
  std::vector<uint8_t> expected = {1, 7};
  for (uint8_t b : s.memory) {
    // Each byte is expected high nibble first, in the same order the reply is typed.
    expected.push_back(b >> 4);
    expected.push_back(b & 0x0F);
  }
  EXPECT_EQ(Nibbles(), expected);
  for (const KeyStroke &k : Keys()) {
    // Every key of the image is typed as a key release.
    EXPECT_TRUE(k.release);
  }
}

// One row of the setting table; the frame bytes are wrapped by FrameBytes when sent, and after
// lists only the addresses whose values must change.
struct SettingCase {
  const char *name;
  Bytes before;                // changes to the factory EEPROM first
  std::vector<uint8_t> frame;  // setting code and value bytes
  Bytes after;                 // the bytes that must change; all others stay
};

// Gives gtest a readable name for each case instead of printing its raw bytes.
void PrintTo(const SettingCase &c, std::ostream *os) {
  *os << c.name;
}

class WriteSetting : public EepromReader, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(WriteSetting, ChangesExactlyTheItemsBytes) {
  const SettingCase &c = GetParam();
  MakeWith(c.before);
  // The expected memory starts from the reader as built, so the altered bytes stay unless after
  // overrides them.
  std::vector<uint8_t> expected = Memory();
  for (const auto &[at, v] : c.after) {
    expected[at] = v;
  }
  SendFrame(c.frame);
  EXPECT_EQ(Memory(), expected);
  // A setting frame is never answered with typed keys.
  EXPECT_TRUE(RunMs(500).empty());
}

// Worked examples from the table. Byte 5 at 0xFF written with '0' ends as 0x02. Digits '2','0' are
// stored as the decimal nibbles 0x20. Two letters in a three-byte field zero the third byte, and
// six bytes sent to a three-byte field fill only that field.
INSTANTIATE_TEST_SUITE_P(
    Items, WriteSetting,
    ::testing::Values(SettingCase{"BitYesSetsItsBit", {}, {0, '1'}, {{2, 0x85}}},
                      SettingCase{"BitNoKeepsTheClearMask", {{5, 0xFF}}, {5, '0'}, {{5, 0x02}}},
                      SettingCase{"BitNoOnSharedByte", {{3, 0x22}}, {38, '0'}, {{3, 0x02}}},
                      SettingCase{
                          "TwoDigitNumberAsDecimalNibbles", {}, {8, '2', '0'}, {{20, 0x20}}},
                      SettingCase{"OneDigitNumber", {}, {74, '5'}, {{40, 0x05}}},
                      SettingCase{"CountryKeptAsSent", {}, {43, '3'}, {{68, 0x33}}},
                      SettingCase{"ReaderTypeKeptAsSent", {}, {44, 0x34}, {{69, 0x34}}},
                      SettingCase{"ScannerTypeInByte126", {}, {30, '1'}, {{126, 0x31}}},
                      SettingCase{"StartCodeCharacter", {}, {10, '$'}, {{9, 0x24}}},
                      SettingCase{"StopCodeWithoutCharacterClears", {}, {11}, {{10, 0x00}}},
                      SettingCase{"SupplementalDigitsKeptAsNumber", {}, {34, '5'}, {{16, 5}}},
                      SettingCase{"SupplementalTwoOfEan13", {}, {42, '2'}, {{19, 2}}},
                      SettingCase{"ShortTextZeroPadded",
                                  {{32, 'X'}, {33, 'Y'}, {34, 'Z'}},
                                  {2, 'A', 'B'},
                                  {{32, 'A'}, {33, 'B'}, {34, 0}}},
                      SettingCase{"TrackPostambleScanCodes",
                                  {},
                                  {72, 0x68, 0x6A, 0x6A, 0, 0, 0, 0, 0},
                                  {{111, 0x68}, {112, 0x6A}, {113, 0x6A}}},
                      SettingCase{"OverlongTextStaysInItsField",
                                  {{53, 0x11}, {54, 0x22}, {55, 0x33}},
                                  {46, 1, 2, 3, 4, 5, 6},
                                  {{50, 1}, {51, 2}, {52, 3}}}),
    [](const auto &info) { return std::string(info.param.name); });

// The bytes are raw rather than framed, so a case can also break the framing itself.
struct IgnoredCase {
  const char *name;
  std::vector<uint8_t> bytes;
};

void PrintTo(const IgnoredCase &c, std::ostream *os) {
  *os << c.name;
}

class EepromIgnores : public EepromReader, public ::testing::WithParamInterface<IgnoredCase> {};

TEST_P(EepromIgnores, MalformedSettingChangesNothing) {
  const std::vector<uint8_t> before = Memory();
  Send(GetParam().bytes);
  // The whole image is compared, so a change at any address fails the test.
  EXPECT_EQ(Memory(), before);
}

// The cases cover a bit value of '2', a missing value, a non-decimal digit, three digits, an
// unknown code and a wrong guard pair. They also cover a setting sent without the frame-start
// byte.
INSTANTIATE_TEST_SUITE_P(
    Frames, EepromIgnores,
    ::testing::Values(IgnoredCase{"BitValueNotZeroOrOne", FrameBytes({0, '2'})},
                      IgnoredCase{"BitWithoutValue", FrameBytes({0})},
                      IgnoredCase{"NumberNotDecimal", FrameBytes({8, '1', 'a'})},
                      IgnoredCase{"NumberOfThreeDigits", FrameBytes({8, '1', '2', '3'})},
                      IgnoredCase{"UnknownSettingCode", FrameBytes({120, '1'})},
                      IgnoredCase{"WrongGuardPair",
                                  {0xE7, 0x00, 0x00, 0xE3, 0x00, 0xE3, '1', 0xE6}},
                      IgnoredCase{"SupplementalDigitsNotANumber", FrameBytes({34, 'x'})},
                      IgnoredCase{"SettingWithoutFrameStart", {0xE3, 10, 0xE3, 'P', 0xE6}}),
    [](const auto &info) { return std::string(info.param.name); });

// The starting value of byte 49, the raw bytes to send, and the value byte 49 must hold
// afterwards.
struct ModeCase {
  const char *name;
  uint8_t before;  // byte 49
  std::vector<uint8_t> bytes;
  uint8_t after;
};

void PrintTo(const ModeCase &c, std::ostream *os) {
  *os << c.name;
}

class ScanCodeMode : public EepromReader, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ScanCodeMode, FramesSetOrClearBit4OfByte49) {
  const ModeCase &c = GetParam();
  MakeWith({{49, c.before}});
  Send(c.bytes);
  // Only byte 49 is checked, and only bit 4 may change, e.g. 0xFF becomes 0xEF.
  EXPECT_EQ(Memory()[49], c.after);
}

// A frame with no introducer or guard pair: 'P' sets bit 4 and 'D' clears it.
const std::vector<uint8_t> kHeadlessP = {0xE3, 0x60, 0xE3, 'P', 0xE6};
const std::vector<uint8_t> kHeadlessD = {0xE3, 0x60, 0xE3, 'D', 0xE6};

// Three forms are covered: code 0x5D or 0x72 with '1'/'0', and the headless 0x60 form with
// 'P'/'D'. A framed 0x60 'D' that does not follow the reset frame only clears bit 4.
INSTANTIATE_TEST_SUITE_P(
    Frames, ScanCodeMode,
    ::testing::Values(ModeCase{"Frame1On", 0x0F, FrameBytes({0x5D, '1'}), 0x1F},
                      ModeCase{"Frame1Off", 0x1F, FrameBytes({0x5D, '0'}), 0x0F},
                      ModeCase{"Frame2On", 0x0F, FrameBytes({0x72, '1'}), 0x1F},
                      ModeCase{"Frame2Off", 0xFF, FrameBytes({0x72, '0'}), 0xEF},
                      ModeCase{"Frame3WithoutFrameStartOn", 0x0F, kHeadlessP, 0x1F},
                      ModeCase{"Frame3WithoutFrameStartOff", 0x1F, kHeadlessD, 0x0F},
                      ModeCase{"Frame3AfterFrame2", 0x0F,
                               [] {
                                 // The 0x72 '0' frame leaves the already clear bit clear, then the
                                 // headless 'P' sets it. The result 0x1F shows the headless form
                                 // is heard straight after a full frame.
                                 std::vector<uint8_t> b = FrameBytes({0x72, '0'});
                                 b.insert(b.end(), kHeadlessP.begin(), kHeadlessP.end());
                                 return b;
                               }(),
                               0x1F},
                      ModeCase{"FramedLetterDWithoutResetClears", 0x1F, FrameBytes({0x60, 'D'}),
                               0x0F}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(EepromReader, ResetRestoresTheFactoryEepromAndTheStateFile) {
  TempFolder dir;
  const std::string file = dir.File("reader.txt");
  // Three bytes are changed from factory so the reset has something to restore.
  MakeWith({{2, 0x00}, {49, 0x10}, {71, 'Q'}});
  reader_->AttachStateFile(file);

  // 0x5D with 0x1E, directly followed by 0x60 'D', is the reset pair.
  SendFrame({0x5D, 0x1E});
  SendFrame({0x60, 0x44});

  EXPECT_EQ(Memory(), FactoryReaderState("1.7").memory);
  // The attached file is rewritten with the restored image.
  EXPECT_EQ(LoadReaderState(file).memory, Memory());
}

TEST_F(EepromReader, ResetNeedsBothFramesInARow) {
  MakeWith({{2, 0x00}, {49, 0x1F}});
  SendFrame({0x5D, 0x1E});
  // Any frame between the two breaks the pair.
  SendFrame({0x62, 0x45});
  SendFrame({0x60, 0x44});
  EXPECT_EQ(Memory()[2], 0x00);
  EXPECT_EQ(Memory()[49], 0x0F);  // taken as the character-mode frame instead
}

TEST_F(EepromReader, EndOfWriteChangesNothing) {
  SendFrame({0x62, 0x45});
  // The end-of-write frame changes no byte and, as checked next, types nothing.
  EXPECT_EQ(Memory(), FactoryReaderState("1.7").memory);
  EXPECT_TRUE(RunMs(500).empty());
}

TEST_F(EepromReader, WriteSettingRewritesTheStateFile) {
  TempFolder dir;
  const std::string file = dir.File("reader.txt");
  reader_->AttachStateFile(file);
  // Code 67 with two letters and six zero bytes; the letters are stored from byte 71 on.
  SendFrame({67, 'A', 'B', 0, 0, 0, 0, 0, 0});
  const ReaderState loaded = LoadReaderState(file);
  // The saved file keeps the firmware name alongside the new memory.
  EXPECT_EQ(loaded.firmware, "1.7");
  EXPECT_EQ(loaded.memory[71], 'A');
  EXPECT_EQ(loaded.memory, Memory());
}

TEST(EepromFactory, SignatureAndDefaultsAsTheReaderLeavesTheFactory) {
  const std::vector<uint8_t> e = FactoryReaderState("1.7").memory;
  // The EEPROM image is 128 bytes, half the size of the MSR memory.
  ASSERT_EQ(e.size(), 128u);
  EXPECT_EQ(e[0], kGuardPair[0]);
  EXPECT_EQ(e[1], kGuardPair[1]);
  EXPECT_EQ(e[2], 0x84);    // MSR on, beep on good read, barcode reader off
  EXPECT_EQ(e[3] & 1, 1);   // Code 39
  EXPECT_EQ(e[9], '*');     // start code
  EXPECT_EQ(e[10], '*');    // stop code
  EXPECT_EQ(e[49], 0x0F);   // tracks 1 to 3, sentinels, characters
  EXPECT_EQ(e[68], 0x30);   // US
  EXPECT_EQ(e[69], 0x36);   // TK123
  EXPECT_EQ(e[70] & 1, 1);  // error beep
  EXPECT_EQ(e[126], 0x30);  // Trigger
  EXPECT_EQ(e[16], 0);      // no supplemental digits
}

}  // namespace
}  // namespace vane::test
