#include <filesystem>

#include "support/support.h"
#include "virtualreader/reader_fixture.h"

namespace vane::test {
namespace {

std::string Hex(const std::vector<uint8_t> &bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string s;
  for (uint8_t b : bytes) {
    s += kHex[b >> 4];
    s += kHex[b & 0x0F];
  }
  return s;
}

TEST(ReaderStateFile, RoundTripKeepsEveryByteAndTheVersionsBlanks) {
  TempFolder dir;
  for (const std::string fw : {"2.00", "1.90", "1.7"}) {
    ReaderState s = FactoryReaderState(fw);
    for (size_t i = 0; i < s.memory.size(); ++i) {
      s.memory[i] = static_cast<uint8_t>(255 - i);
    }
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
    EXPECT_EQ(s.memory, c.firmware == "1.7" ? kMem128 : kMem256);
  }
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

}  // namespace
}  // namespace vane::test
