/*
 * Tests the MSR firmware (2.00 and 1.90) of the virtual reader. Detection, version and block-read
 * frames are answered by typing each reply byte as two key releases whose scan codes are
 * kReplyScanBase plus a nibble, high nibble first, paced on the virtual clock. Malformed frames
 * are ignored without blocking later ones, and a program frame stores a 256-byte block. A
 * default-set frame with letter D restores the factory memory, and the EEPROM firmware ignores all
 * these commands. A coarse clock that runs posted work only on 16 ms ticks checks that the typing
 * pace holds.
 */
#include <algorithm>

#include "support/support.h"
#include "virtualreader/reader_fixture.h"

namespace vane::test {
namespace {

using MsrReader = ReaderFixture;

// A configuration in which every address holds a different value, including the frame bytes.
std::vector<uint8_t> PatternMemory() {
  std::vector<uint8_t> m(256);
  for (size_t i = 0; i < m.size(); ++i) {
    // XOR with 0x5A maps 0..255 onto itself one to one, e.g. m[0] = 0x5A and m[0x5A] = 0.
    m[i] = static_cast<uint8_t>(i ^ 0x5A);
  }
  return m;
}

struct ReplyCase {
  const char *name;
  std::string firmware;
  std::vector<uint8_t> frame;
  size_t firstByte;  // reply = memory[firstByte .. firstByte + 127], or SIZE_MAX for other replies
  std::vector<uint8_t> expected;
};

void PrintTo(const ReplyCase &c, std::ostream *os) {
  *os << c.name;
}

class MsrReplies : public ReaderFixture, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(MsrReplies, AnswerAsReleasesOfScanCodeBasePlusNibbleHighFirst) {
  const ReplyCase &c = GetParam();
  ReaderState state = FactoryReaderState(c.firmware);
  state.memory = PatternMemory();
  Make(state);
  std::vector<uint8_t> expected = c.expected;
  // Block reads take 128 expected bytes from the pattern memory; the other cases use their listed
  // bytes.
  if (c.firstByte != SIZE_MAX) {
    expected.assign(state.memory.begin() + static_cast<std::ptrdiff_t>(c.firstByte),
                    state.memory.begin() + static_cast<std::ptrdiff_t>(c.firstByte + 128));
  }

  SendFrame(c.frame);
  RunMs(5000);

  // Each reply byte is typed as two keys.
  ASSERT_EQ(Keys().size(), expected.size() * 2);
  EXPECT_TRUE(std::all_of(Keys().begin(), Keys().end(), [](const KeyStroke &k) {
    // Every reply key is a release within the 16 scan codes 0x40..0x4F.
    return k.release && k.scanCode >= 0x40 && k.scanCode <= 0x4F;
  }));
  EXPECT_EQ(ReplyBytes(), expected);
}

std::vector<uint8_t> Text(const std::string &s) {
  return {s.begin(), s.end()};
}

// The version reply is the 26-character version text of the firmware. A block read of 0x80 bytes
// at 0x00 or 0x80 returns one half of the 256-byte memory.
INSTANTIATE_TEST_SUITE_P(
    Commands, MsrReplies,
    ::testing::Values(
        ReplyCase{"DetectionAnswersOneByte", "2.00", {0x78, 0x04, 0x00, 0x01}, SIZE_MAX, {0x01}},
        ReplyCase{"VersionOf200",
                  "2.00",
                  {0x7A, 0x00, 0x40, 0x1A},
                  SIZE_MAX,
                  Text("QUENLOR VR68 MSR FW   2.00")},
        ReplyCase{"VersionOf190",
                  "1.90",
                  {0x7A, 0x00, 0x40, 0x1A},
                  SIZE_MAX,
                  Text("QUENLOR VR68 MSR FW   1.90")},
        ReplyCase{"BlockReadFirstHalf", "2.00", {0x74, 0x00, 0x80}, 0, {}},
        ReplyCase{"BlockReadSecondHalf", "1.90", {0x74, 0x80, 0x80}, 128, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MsrFactory, VersionCarriesTheNumberAtCharacters23To26) {
  for (const std::string fw : {"2.00", "1.90"}) {
    const std::string v = FactoryReaderState(fw).version;
    // The text is 26 characters and the firmware number fills indexes 22 to 25.
    ASSERT_EQ(v.size(), 26u);
    EXPECT_EQ(v.substr(22, 4), fw);
  }
}

// Every nibble value once, in a block read, under both Num Lock states.
class ReplyKeys : public ReaderFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(ReplyKeys, KeypadKeysReportTheVirtualKeyOfTheNumLockState) {
  const bool numLock = GetParam();
  ReaderState state = FactoryReaderState("2.00");
  for (size_t i = 0; i < 8; ++i) {
    // Byte i holds nibbles 2i and 2i+1, e.g. byte 3 = 0x67, so bytes 0 to 7 type nibbles 0 to 15
    // in order.
    state.memory[i] = static_cast<uint8_t>(((2 * i) << 4) | (2 * i + 1));
  }
  Make(state);
  reader_->SetNumLock(numLock);
  SendFrame({0x74, 0x00, 0x80});
  RunMs(5000);
  ASSERT_GE(Keys().size(), 16u);

  // The two tables differ only for nibbles 7, 8, 9, 11, 12, 13 and 15.
  const std::vector<uint8_t> on = {0x75, 0x76, 0x77, 0x78, 0x79, 0x90, 0x91, 0x67,
                                   0x68, 0x69, 0x6D, 0x64, 0x65, 0x66, 0x6B, 0x61};
  const std::vector<uint8_t> off = {0x75, 0x76, 0x77, 0x78, 0x79, 0x90, 0x91, 0x24,
                                    0x26, 0x21, 0x6D, 0x25, 0x0C, 0x27, 0x6B, 0x23};
  for (size_t n = 0; n < 16; ++n) {
    EXPECT_EQ(Keys()[n].scanCode, 0x40 + n);
    EXPECT_EQ(Keys()[n].virtualKey, (numLock ? on : off)[n]) << "nibble " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(NumLock, ReplyKeys, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "On" : "Off"; });

TEST_F(MsrReader, ReplyIsTypedLaterAtTheKeyInterval) {
  Make("2.00");
  // Sets 10 ms between keys.
  reader_->SetKeyIntervalMs(10);
  SendFrame({0x7A, 0x00, 0x40, 0x1A});
  // SetPortVal only posts the reply; keys appear later, on clock turns.
  EXPECT_TRUE(Keys().empty()) << "typed inside the port write";
  EXPECT_TRUE(reader_->Replying());

  RunMs(15);
  const size_t early = Keys().size();
  // After 15 ms one or two keys are out, depending on when the first key falls due.
  EXPECT_GE(early, 1u);
  EXPECT_LE(early, 2u);
  RunMs(10);
  // Ten more milliseconds add exactly one key at the 10 ms interval.
  EXPECT_EQ(Keys().size(), early + 1);
  RunMs(600);
  // 26 version bytes times 2 nibbles gives 52 keys.
  EXPECT_EQ(Keys().size(), 52u);
  EXPECT_FALSE(reader_->Replying());
}

// Posted work runs only on a 16 ms tick, as with the timers of Windows.
class CoarseClock : public VirtualClock {
 public:
  void Post(uint32_t delayMs, std::function<void()> work) override {
    const uint32_t due = TickCount() + delayMs;
    // Rounds the due time up to a multiple of 16. E.g. at tick 3 with a 5 ms delay, due time 8
    // rounds to 16, so the work is posted 13 ms ahead.
    VirtualClock::Post((due + 15) / 16 * 16 - TickCount(), std::move(work));
  }
};

TEST(MsrReaderOnCoarseTimers, KeepsItsPaceByTypingEveryKeyThatFellDue) {
  CoarseClock clock;
  DirectHook keys;
  VirtualReader reader(clock, keys, FactoryReaderState("2.00"));
  reader.InitializeWinIo();
  reader.SetKeyIntervalMs(8);
  for (uint8_t b : FrameBytes({0x7A, 0x00, 0x40, 0x1A})) {
    reader.SetPortVal(kKbdDataPort, b, 1);
  }
  // The first key is due 5 ms after the frame, then one every 8 ms: never typed before its
  // time, and never more than one timer tick after it.
  for (int ms = 1; ms <= 500; ++ms) {
    clock.Turn();
    // Keys due by this millisecond, capped at 52; at 21 ms that is (21 - 5) / 8 + 1 = 3.
    const int due = ms < 5 ? 0 : std::min(52, (ms - 5) / 8 + 1);
    // The same schedule shifted by one 16 ms tick; at 21 ms at least (21 - 21) / 8 + 1 = 1 key
    // must be out.
    const int late = ms < 21 ? 0 : std::min(52, (ms - 21) / 8 + 1);
    ASSERT_LE(static_cast<int>(keys.ReachedWindows().size()), due) << "at " << ms << " ms";
    // A late tick must catch up by typing every key that fell due, not just one.
    ASSERT_GE(static_cast<int>(keys.ReachedWindows().size()), late) << "at " << ms << " ms";
  }
  EXPECT_FALSE(reader.Replying());
}

struct BadFrameCase {
  const char *name;
  std::vector<uint8_t> bytes;
};

void PrintTo(const BadFrameCase &c, std::ostream *os) {
  *os << c.name;
}

class MsrIgnores : public ReaderFixture, public ::testing::WithParamInterface<BadFrameCase> {};

TEST_P(MsrIgnores, BadFrameThenAnswersTheNextGoodOne) {
  Make("2.00");
  Send(GetParam().bytes);
  RunMs(3000);
  // A bad frame types nothing.
  EXPECT_TRUE(Keys().empty());

  SendFrame({0x78, 0x04, 0x00, 0x01});
  RunMs(3000);
  // The detection reply types two keys, which shows the parser recovered from the bad frame.
  EXPECT_EQ(Keys().size(), 2u);
}

// Short names keep the raw frame rows below readable.
const uint8_t kI = kFrameIntroducer;
const uint8_t kP = kDataPrefix;
const uint8_t kE = kFrameEnd;
const uint8_t kG0 = kGuardPair[0];
const uint8_t kG1 = kGuardPair[1];

// Each row breaks one part of a framed detection command or uses a command this firmware does not
// know. The broken parts are a guard byte, the guard order, a data prefix, the frame end, the
// frame start and the parameter count.
INSTANTIATE_TEST_SUITE_P(
    Frames, MsrIgnores,
    ::testing::Values(
        BadFrameCase{"WrongFirstGuardByte",
                     {kI, 0x00, kG1, kP, 0x78, kP, 0x04, kP, 0x00, kP, 0x01, kE}},
        BadFrameCase{"WrongSecondGuardByte",
                     {kI, kG0, 0x00, kP, 0x78, kP, 0x04, kP, 0x00, kP, 0x01, kE}},
        BadFrameCase{"GuardPairSwapped",
                     {kI, kG1, kG0, kP, 0x78, kP, 0x04, kP, 0x00, kP, 0x01, kE}},
        BadFrameCase{"MissingPrefix", {kI, kG0, kG1, kP, 0x78, 0x04, kP, 0x00, kP, 0x01, kE}},
        BadFrameCase{"NoFrameEnd", {kI, kG0, kG1, kP, 0x78, kP, 0x04, kP, 0x00, kP, 0x01}},
        BadFrameCase{"WithoutFrameStart", {kP, 0x78, kP, 0x04, kP, 0x00, kP, 0x01, kE}},
        BadFrameCase{"DetectionWithOtherParameters",
                     {kI, kG0, kG1, kP, 0x78, kP, 0x04, kP, 0x00, kE}},
        BadFrameCase{"UnknownCommand", {kI, kG0, kG1, kP, 0x63, kP, 0x52, kE}}),
    [](const auto &info) { return std::string(info.param.name); });

class MsrProgram : public ReaderFixture {
 protected:
  // The program frame is followed by the block, sent as raw unframed bytes.
  void Program(const std::vector<uint8_t> &data) {
    SendFrame({0x75, 0x00, 0x00});
    Send(data);
  }
};

TEST_F(MsrProgram, StoresTheFirst256Of257BytesAndRewritesTheStateFile) {
  TempFolder dir;
  const std::string file = dir.File("reader.txt");
  Make("2.00");
  reader_->AttachStateFile(file);

  std::vector<uint8_t> data = PatternMemory();  // holds 0xE7, 0xE3 and 0xE6 as plain data
  // The 257th byte is not stored, so it is removed from the expected data afterwards.
  data.push_back(0x99);
  Program(data);
  data.pop_back();

  EXPECT_EQ(reader_->State().memory, data);
  EXPECT_EQ(LoadReaderState(file).memory, data);
  // Programming types no reply.
  EXPECT_TRUE(RunMs(100).empty());

  // The byte after the block is not taken as the start of anything: the next frame is answered.
  SendFrame({0x74, 0x80, 0x80});
  RunMs(5000);
  // The second half of memory matches bytes 128 to 255 of the block.
  EXPECT_EQ(ReplyBytes(), std::vector<uint8_t>(data.begin() + 128, data.end()));
}

TEST_F(MsrProgram, BlockWhoseDataStopsIsDroppedAndLaterFramesAreHeard) {
  Make("2.00");
  const std::vector<uint8_t> before = reader_->State().memory;
  // The block stops after 100 bytes. After 1500 ms the next frame is answered and memory is
  // unchanged.
  Program(std::vector<uint8_t>(100, 0x11));
  RunMs(1500);

  SendFrame({0x78, 0x04, 0x00, 0x01});
  RunMs(3000);
  EXPECT_EQ(Keys().size(), 2u);
  EXPECT_EQ(reader_->State().memory, before);
}

TEST_F(MsrProgram, DefaultSetRestoresFactoryMemoryAndOnlyForLetterD) {
  TempFolder dir;
  const std::string file = dir.File("reader.txt");
  Make("1.90");
  reader_->AttachStateFile(file);
  std::vector<uint8_t> data = PatternMemory();
  data.push_back(0);
  Program(data);

  SendFrame({0x60, 'X'});
  // Any letter other than D leaves memory as programmed.
  EXPECT_EQ(reader_->State().memory[0], PatternMemory()[0]);

  SendFrame({0x60, 'D'});
  // Memory, the saved file and the version text all return to the factory state.
  EXPECT_EQ(reader_->State().memory, FactoryReaderState("1.90").memory);
  EXPECT_EQ(LoadReaderState(file).memory, FactoryReaderState("1.90").memory);
  EXPECT_EQ(reader_->State().version, FactoryReaderState("1.90").version);
  EXPECT_TRUE(RunMs(100).empty());
}

TEST(MsrFactory, ConfigurationMatchesTheReaderDefaults) {
  const std::vector<uint8_t> m = FactoryReaderState("2.00").memory;
  ASSERT_EQ(m.size(), 256u);
  EXPECT_EQ(m[2] & 0x84, 0x84);  // MSR on, beep after good read
  EXPECT_EQ(m[49], 0x0F);        // tracks 1 to 3, sentinels
  EXPECT_EQ(m[68], '0');         // US
  EXPECT_EQ(m[70], 1);           // error beep
  EXPECT_EQ(m[128], 0);          // characters, make and break, no LRC
}

TEST_F(MsrReader, EepromReaderIgnoresTheMagvaneCommands) {
  Make("1.7");
  SendFrame({0x78, 0x04, 0x00, 0x01});
  SendFrame({0x7A, 0x00, 0x40, 0x1A});
  SendFrame({0x74, 0x00, 0x80});
  SendFrame({0x75, 0x00, 0x00});
  // A 257-byte zero block that would overwrite memory if the program frame had been taken.
  Send(std::vector<uint8_t>(257, 0x00));
  EXPECT_TRUE(RunMs(5000).empty());
  EXPECT_EQ(reader_->State().memory, FactoryReaderState("1.7").memory);
}

}  // namespace
}  // namespace vane::test
