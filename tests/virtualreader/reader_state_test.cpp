/*
 * Tests how the virtual reader's state file is saved, loaded and parsed into firmware, version,
 * memory and faults. Parameterized cases write raw file text and compare the loaded values with
 * the factory state for the expected firmware, so each malformed key falls back on its own while
 * the other keys still count. Other tests drive a VirtualReader with an attached state file to
 * check when it rewrites that file. They also check what it prints on standard error when a save
 * fails or a value is refused.
 */
#include <filesystem>
#include <sstream>

#include "support/support.h"
#include "virtualreader/reader_fixture.h"

namespace vane::test {
namespace {

// Turns each byte into two lowercase hex digits, high nibble first, so {0xA5, 0x3C} gives "a53c";
// the memory key in the tests is written in this form.
std::string Hex(const std::vector<uint8_t> &bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string s;
  for (uint8_t b : bytes) {
    s += kHex[b >> 4];
    s += kHex[b & 0x0F];
  }
  return s;
}

// For each firmware the memory is filled with 255 - i, so a 256-byte memory runs 255 down to 0 and
// a 128-byte one runs 255 down to 128. This makes any shifted or dropped byte visible after the
// round trip.
TEST(ReaderStateFile, RoundTripKeepsEveryByteAndTheVersionsBlanks) {
  TempFolder dir;
  for (const std::string fw : {"2.00", "1.90", "1.7"}) {
    ReaderState s = FactoryReaderState(fw);
    for (size_t i = 0; i < s.memory.size(); ++i) {
      s.memory[i] = static_cast<uint8_t>(255 - i);
    }
    // The version is overwritten only for the firmwares other than 1.7. The replacement starts
    // with '#' and holds '=', ',' and two trailing blanks, all of which must come back unchanged
    // after the save and the load.
    if (fw != "1.7") {
      s.version = "# odd = text, 2 trailing  ";
      ASSERT_EQ(s.version.size(), 26u);
    }
    const std::string file = dir.File("state-" + fw);
    ASSERT_TRUE(SaveReaderState(file, s));
    const ReaderState back = LoadReaderState(file);
    EXPECT_EQ(back.firmware, s.firmware);
    EXPECT_EQ(back.version, s.version);
    EXPECT_EQ(back.memory, s.memory);
  }
}

// Loading a path that does not exist must yield the 2.00 factory state and write it to disk.
// Reloading that file must then give the factory version back.
TEST(ReaderStateFile, MissingFileIsCreatedWithFactoryDefaults) {
  TempFolder dir;
  const std::string file = dir.File("new-reader");
  const ReaderState s = LoadReaderState(file);
  const ReaderState factory = FactoryReaderState("2.00");
  EXPECT_EQ(s.firmware, "2.00");
  EXPECT_EQ(s.memory, factory.memory);
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(LoadReaderState(file).version, factory.version);
}

TEST(ReaderStateFile, UnwritablePlaceFailsTheSave) {
  TempFolder dir;
  EXPECT_FALSE(SaveReaderState(dir.File("no/such/folder/state"), FactoryReaderState("2.00")));
}

// Each case gives raw file text and the firmware it should load as. The two flags say whether
// version and memory should fall back to the factory values for that firmware, or be kVersion and
// the kMem buffer of the matching size.
struct ContentCase {
  const char *name;
  std::string content;
  std::string firmware;
  bool factoryVersion;
  bool factoryMemory;
};

void PrintTo(const ContentCase &c, std::ostream *os) {
  *os << c.name;
}

class ReaderStateContent : public ::testing::TestWithParam<ContentCase> {};

// The fill bytes differ from any factory memory, so a passing non-factory check proves the memory
// came from the file.
const std::vector<uint8_t> kMem128(128, 0xA5);
const std::vector<uint8_t> kMem256(256, 0x3C);
const std::string kVersion = "MY READER 42          2.00";

TEST_P(ReaderStateContent, MissingOrMalformedKeysTakeTheirFactoryValue) {
  const ContentCase &c = GetParam();
  TempFolder dir;
  const std::string file = dir.File("state");
  WriteWholeFile(file, c.content);
  const ReaderState s = LoadReaderState(file);
  const ReaderState factory = FactoryReaderState(c.firmware);
  EXPECT_EQ(s.firmware, c.firmware);
  if (c.factoryVersion) {
    EXPECT_EQ(s.version, factory.version);
  } else {
    EXPECT_EQ(s.version, kVersion);
  }
  if (c.factoryMemory) {
    EXPECT_EQ(s.memory, factory.memory);
  } else {
    // Memory length goes with firmware: 1.7 takes 128 bytes and the others take 256. The
    // MemoryTooShortForItsFirmware case shows that 128 bytes under 2.00 is refused.
    EXPECT_EQ(s.memory, c.firmware == "1.7" ? kMem128 : kMem256);
  }
  // Even when keys are malformed and replaced by factory values, loading leaves the file exactly
  // as written.
  EXPECT_EQ(ReadWholeFile(file), c.content) << "loading must not rewrite the file";
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReaderStateContent,
    ::testing::Values(
        ContentCase{"Empty", "", "2.00", true, true},
        ContentCase{"OnlyFirmware", "firmware=1.90\n", "1.90", true, true},
        ContentCase{"EmptyValues", "firmware=\nversion=\nmemory=\n", "2.00", true, true},
        ContentCase{"UnknownFirmware", "firmware=3.1\nmemory=" + Hex(kMem256), "2.00", true, false},
        ContentCase{
            "CommentsAndCrLf",
            "# a reader\r\nfirmware=1.7   # old one\r\nmemory=" + Hex(kMem128) + " # bytes\r\n",
            "1.7", true, false},
        ContentCase{"MemoryWithBlanksBetweenBytes",
                    "version=" + kVersion + "\nmemory=" +
                        [] {
                          // Puts a blank after every two hex digits, so the memory reads "3c 3c
                          // ... 3c ", with a trailing blank; the loader must still accept it.
                          std::string h = Hex(kMem256), spaced;
                          for (size_t i = 0; i < h.size(); i += 2) {
                            spaced += h.substr(i, 2) + " ";
                          }
                          return spaced;
                        }(),
                    "2.00", false, false},
        ContentCase{"MemoryTooShortForItsFirmware", "firmware=2.00\nmemory=" + Hex(kMem128), "2.00",
                    true, true},
        ContentCase{"MemoryNotHex", "firmware=1.7\nmemory=" + Hex(kMem128).replace(10, 1, "g"),
                    "1.7", true, true},
        ContentCase{"MemoryOddDigitCount", "firmware=1.7\nmemory=" + Hex(kMem128) + "a", "1.7",
                    true, true},
        ContentCase{"VersionTooShort", "version=2.00\n", "2.00", true, true},
        ContentCase{"VersionFollowedByText", "version=" + kVersion + "x\n", "2.00", true, true}),
    [](const auto &info) { return std::string(info.param.name); });

// Attaching a state file does not write it. The test expects that the first frame leaves memory
// unchanged, so no file appears, and that the second frame changes memory, so the file then holds
// the reader's current memory.
TEST(ReaderStateFile, ReaderRewritesTheFileOnlyWhenItsMemoryChanges) {
  TempFolder dir;
  const std::string file = dir.File("state");
  VirtualClock clock;
  DirectHook keys;
  VirtualReader reader(clock, keys, FactoryReaderState("2.00"));
  reader.AttachStateFile(file);
  reader.InitializeWinIo();
  std::vector<uint8_t> f = FrameBytes({0x78, 0x04, 0x00, 0x01});
  for (uint8_t b : f) {
    reader.SetPortVal(kKbdDataPort, b, 1);
  }
  EXPECT_FALSE(std::filesystem::exists(file));

  f = FrameBytes({0x60, 'D'});
  for (uint8_t b : f) {
    reader.SetPortVal(kKbdDataPort, b, 1);
  }
  EXPECT_EQ(LoadReaderState(file).memory, reader.State().memory);
}

// Whatever an editor or a line-ending conversion made of the line ends, the file says the same.
class ReaderStateLineEnds : public ::testing::TestWithParam<std::pair<const char *, std::string>> {
};

// Builds four lines whose endings come from the digit string, cycling through it. The parser must
// read the same values and write nothing to its error stream.
TEST_P(ReaderStateLineEnds, AnyMixOfLfCrLfAndStrayCrsReadsTheSame) {
  const std::string ends = GetParam().second;
  const std::string lines[] = {"# a reader", "firmware=1.90", "version=" + kVersion,
                               "memory=" + Hex(kMem256)};
  std::string content;
  const std::vector<std::string> kinds = {"\n", "\r\n", "\r\r\n", "\r\r\r\n"};
  for (size_t i = 0; i < 4; ++i) {
    content += lines[i] + kinds[static_cast<size_t>(ends[i % ends.size()] - '0')];
  }
  std::ostringstream err;
  const ReaderState s = ParseReaderState(content, "state", err);
  EXPECT_EQ(s.firmware, "1.90");
  EXPECT_EQ(s.version, kVersion);
  EXPECT_EQ(s.memory, kMem256);
  EXPECT_EQ(err.str(), "");
}

// Digits pick the end of each line in turn: 0 LF, 1 CR LF, 2 CR CR LF, 3 CR CR CR LF.
INSTANTIATE_TEST_SUITE_P(Ends, ReaderStateLineEnds,
                         ::testing::Values(std::make_pair("Lf", std::string("0")),
                                           std::make_pair("CrLf", std::string("1")),
                                           std::make_pair("CrCrLf", std::string("2")),
                                           std::make_pair("Mixed", std::string("0123"))),
                         [](const auto &info) { return std::string(info.param.first); });

// The version line is always the second line fed to the parser, which is why the message follows
// "state:2: ".
struct RefusalCase {
  const char *name;
  std::string versionLine;
  std::string message;  // what standard error says, after "state:2: "
};

void PrintTo(const RefusalCase &c, std::ostream *os) {
  *os << c.name;
}

class ReaderStateVersionRefused : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ReaderStateVersionRefused, FactoryVersionAndALineOnStandardErrorNamingTheLine) {
  const RefusalCase &c = GetParam();
  std::ostringstream err;
  const ReaderState s = ParseReaderState(
      "firmware=1.90\n" + c.versionLine + "\nmemory=" + Hex(kMem256) + "\n", "state", err);
  EXPECT_EQ(s.version, FactoryReaderState("1.90").version);
  // The factory version ends with the firmware at offset 22 of its 26 characters, so here it ends
  // in "1.90".
  EXPECT_EQ(s.version.substr(22), "1.90");
  EXPECT_EQ(s.memory, kMem256) << "the rest of the file still counts";
  EXPECT_EQ(err.str(), "state:2: " + c.message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Versions, ReaderStateVersionRefused,
    ::testing::Values(
        RefusalCase{"CarriageReturnInside", "version=MY READER 42\r         1.90",
                    "version \"MY READER 42\\x0D         1.90\" holds a control character; the "
                    "factory version is used"},
        RefusalCase{"TabInside", "version=MY READER 42\t         1.90",
                    "version \"MY READER 42\\x09         1.90\" holds a control character; the "
                    "factory version is used"},
        // One character short: before, the CR of a CR CR LF end became its last character and
        // the version read "1.90\r", which is no 1.90.
        RefusalCase{"OneShortBeforeStrayCr", "version=MY READER 42         1.90\r\r",
                    "version \"MY READER 42         1.90\" is not 26 characters; the factory "
                    "version is used"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ReaderStateFile, FaultsHoldingAControlCharacterSwitchNothingOnAndAreNamed) {
  std::ostringstream err;
  const ReaderState s = ParseReaderState("firmware=2.00\nfaults=silent\r, busy\n", "state", err);
  EXPECT_EQ(s.faults, "");
  EXPECT_EQ(err.str(),
            "state:2: faults \"silent\\x0D, busy\" hold a control character; no fault is "
            "switched on\n");
}

class ReaderStateSaving : public ReaderFixture {
 protected:
  // Sends a frame carrying the address, then a, b and a zero byte. The test below expects a and b
  // to land at address and address + 1.
  void ProgramTwoBytes(uint8_t address, uint8_t a, uint8_t b) {
    SendFrame({0x75, address, 0x02});
    Send({a, b, 0x00});
  }
};

TEST_F(ReaderStateSaving, CrCrLfFileKeepsSavingAndTheMemorySurvivesARestart) {
  TempFolder dir;
  const std::string file = dir.File("state");
  WriteWholeFile(
      file, "firmware=1.90\r\r\nversion=" + kVersion + "\r\r\nmemory=" + Hex(kMem256) + "\r\r\n");
  Make(LoadReaderState(file));
  reader_->AttachStateFile(file);
  // Standard error is captured so the test can check that saving through a file with CR CR LF ends
  // prints nothing.
  testing::internal::CaptureStderr();
  ProgramTwoBytes(0x10, 0xAB, 0xCD);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  std::vector<uint8_t> expected = kMem256;
  expected[0x10] = 0xAB;
  expected[0x11] = 0xCD;
  // Reloading the file stands in for a restart. Firmware and version must come through unchanged
  // next to the two programmed bytes.
  const ReaderState restarted = LoadReaderState(file);
  EXPECT_EQ(restarted.firmware, "1.90");
  EXPECT_EQ(restarted.version, kVersion);
  EXPECT_EQ(restarted.memory, expected);
}

// The folder does not exist, so every save fails. Each memory change must print its own line, not
// only the first.
TEST_F(ReaderStateSaving, EveryFailedSaveIsReportedOnStandardError) {
  TempFolder dir;
  const std::string file = dir.File("no/such/folder/state");
  Make("2.00");
  reader_->AttachStateFile(file);
  testing::internal::CaptureStderr();
  ProgramTwoBytes(0x10, 1, 2);
  ProgramTwoBytes(0x20, 3, 4);
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string line = file +
                           ": the virtual reader's state file cannot be written; its memory "
                           "changed but will be lost when the reader is started again\n";
  EXPECT_EQ(err, line + line);
}

}  // namespace
}  // namespace vane::test
