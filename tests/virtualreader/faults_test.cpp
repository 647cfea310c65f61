/*
 * Tests the fault switches of the virtual reader. ApplyFaultList parses a comma-separated list
 * into ReaderFaults and returns the entries it cannot parse. LoadReaderState reads a faults line
 * and reports unknown entries to a stream, and a save made by the reader keeps that line. The
 * FaultyReader tests build readers whose state carries a fault list and check each fault's effect
 * on programming, settings, replies and the status port for both firmware families.
 */
#include <sstream>

#include "support/support.h"
#include "virtualreader/reader_fixture.h"

namespace vane::test {
namespace {

TEST(FaultList, NamesSwitchOnTheirFaults) {
  ReaderFaults f;
  // Spaces around entries and empty entries are skipped, repeated corrupt entries collect in
  // order, and busy appears both bare and with a count.
  const auto unknown = ApplyFaultList(
      " ignore-program, corrupt=49 ,corrupt=3,silent,no-driver,busy,busy=2,drop-key=1,"
      "stray-key=0,,",
      f);
  EXPECT_TRUE(unknown.empty()) << ::testing::PrintToString(unknown);
  EXPECT_TRUE(f.ignoreProgram);
  EXPECT_EQ(f.corruptBytes, (std::vector<int>{49, 3}));
  EXPECT_TRUE(f.silent);
  // The no-driver entry sets libraryFails.
  EXPECT_TRUE(f.libraryFails);
  EXPECT_TRUE(f.busyForever);
  EXPECT_EQ(f.busyReads, 2);
  EXPECT_EQ(f.dropReplyKey, 1);
  ASSERT_EQ(f.strayKeys.size(), 1u);
  EXPECT_EQ(f.strayKeys[0].first, 0);
  // Faults read from a list hold for every reply, not only the next one.
  EXPECT_TRUE(f.everyReply);
}

TEST(FaultList, EntriesItDoesNotKnowAreReturnedAndChangeNothing) {
  ReaderFaults f;
  // Each entry is malformed: an unknown name, a non-numeric, negative or empty number, a missing
  // value, the wrong case, a value on a flag, or trailing characters.
  const auto unknown = ApplyFaultList(
      "sparkle,corrupt=x,corrupt=-1,corrupt=,drop-key,Silent,ignore-program=1,busy=2x", f);
  // Rejected entries come back exactly as written and in their original order.
  EXPECT_EQ(unknown,
            (std::vector<std::string>{"sparkle", "corrupt=x", "corrupt=-1", "corrupt=", "drop-key",
                                      "Silent", "ignore-program=1", "busy=2x"}));
  EXPECT_FALSE(f.silent);
  EXPECT_FALSE(f.ignoreProgram);
  EXPECT_TRUE(f.corruptBytes.empty());
  // The value -1 is the unset state of drop-key.
  EXPECT_EQ(f.dropReplyKey, -1);
  EXPECT_EQ(f.busyReads, 0);
}

TEST(FaultsLine, IsReadAtStartReportedWhenUnknownAndKeptBySaves) {
  TempFolder dir;
  const std::string file = dir.File("reader.txt");
  // The text after '#' is dropped together with the spaces before it, giving "corrupt=40,
  // sparkle".
  WriteWholeFile(file, "firmware=2.00\nfaults=corrupt=40, sparkle  # try it\n");
  std::ostringstream err;
  ReaderState state = LoadReaderState(file, err);
  EXPECT_EQ(state.faults, "corrupt=40, sparkle");
  // The report names the file and quotes only the unknown entry; the valid corrupt entry is not
  // mentioned.
  EXPECT_NE(err.str().find(file), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("\"sparkle\""), std::string::npos) << err.str();
  EXPECT_EQ(err.str().find("corrupt"), std::string::npos) << err.str();

  // The reader rewrites the file after its memory changed; the line stays.
  VirtualClock clock;
  DirectHook keys;
  VirtualReader reader(clock, keys, state);
  reader.AttachStateFile(file);
  reader.InitializeWinIo();
  EXPECT_EQ(reader.Faults().corruptBytes, std::vector<int>{40});
  // A default-set frame changes memory, which makes the reader rewrite its attached file.
  for (uint8_t b : FrameBytes({0x60, 'D'})) {
    reader.SetPortVal(kKbdDataPort, b, 1);
  }
  std::ostringstream again;
  EXPECT_EQ(LoadReaderState(file, again).faults, "corrupt=40, sparkle");
  // The rewritten line holds the fault text as it was loaded, including the unknown entry.
  EXPECT_NE(ReadWholeFile(file).find("\nfaults=corrupt=40, sparkle\n"), std::string::npos);

  // A state without faults writes no faults line.
  ASSERT_TRUE(SaveReaderState(file, FactoryReaderState("1.7")));
  EXPECT_EQ(ReadWholeFile(file).find("faults="), std::string::npos);
}

class FaultyReader : public ReaderFixture {
 protected:
  void MakeWithFaults(const std::string &firmware, const std::string &faults) {
    ReaderState s = FactoryReaderState(firmware);
    s.faults = faults;
    Make(s);
  }
  void Program(const std::vector<uint8_t> &data) {
    // The program frame is followed by the raw data block, sent unframed.
    SendFrame({0x75, 0x00, 0x00});
    Send(data);
  }
  std::vector<uint8_t> Memory() const { return reader_->State().memory; }
};

std::vector<uint8_t> Pattern(size_t size) {
  std::vector<uint8_t> data(size);
  for (size_t i = 0; i < size; ++i) {
    // Because 7 is odd, the first 256 values are all different; byte 256 wraps to 256*7+1 & 0xFF =
    // 1, the same as byte 0.
    data[i] = static_cast<uint8_t>(i * 7 + 1);
  }
  return data;
}

TEST_F(FaultyReader, MsrReaderIgnoringProgramsKeepsItsMemoryAndStillAnswers) {
  MakeWithFaults("1.90", "ignore-program");
  const std::vector<uint8_t> before = Memory();
  // Of the 257 bytes, the MSR firmware stores only the first 256.
  std::vector<uint8_t> data = Pattern(257);
  Program(data);
  EXPECT_EQ(Memory(), before);

  // The block's bytes were taken as data, not as frames: a read is answered at once.
  SendFrame({0x74, 0x00, 0x02});
  RunMs(500);
  // A two-byte block read at address 0 returns the old bytes 0 and 1.
  EXPECT_EQ(ReplyBytes(), (std::vector<uint8_t>{before[0], before[1]}));
}

TEST_F(FaultyReader, MsrReaderStoresCorruptBytesWithTheLowestBitFlipped) {
  MakeWithFaults("2.00", "corrupt=49,corrupt=255");
  std::vector<uint8_t> data = Pattern(257);
  Program(data);
  std::vector<uint8_t> expected(data.begin(), data.begin() + 256);
  // The lowest bit is flipped at each listed address, e.g. data[49] = 344 & 0xFF = 0x58 is stored
  // as 0x59.
  expected[49] ^= 0x01;
  expected[255] ^= 0x01;
  EXPECT_EQ(Memory(), expected);

  // A default set is no program: it is stored as it is.
  SendFrame({0x60, 'D'});
  EXPECT_EQ(Memory(), FactoryReaderState("2.00").memory);
}

TEST_F(FaultyReader, EepromReaderIgnoringProgramsDropsSettingsButStillReadsAndResets) {
  ReaderState s = FactoryReaderState("1.7");
  s.memory[2] = 0x00;
  s.faults = "ignore-program";
  Make(s);
  SendFrame({64, '0'});    // track 1 reader off
  SendFrame({0x5D, '1'});  // scan-code mode, all three frames
  SendFrame({0x72, '1'});
  // This is the headless scan-code frame, the third of the three forms.
  Send({0xE3, 0x60, 0xE3, 'P', 0xE6});
  SendFrame({43, '2'});  // country
  // None of these five frames changed memory.
  EXPECT_EQ(Memory(), s.memory);

  // The reset pair still works under ignore-program.
  SendFrame({0x5D, 0x1E});
  SendFrame({0x60, 'D'});
  EXPECT_EQ(Memory(), FactoryReaderState("1.7").memory);
}

TEST_F(FaultyReader, EepromReaderStoresCorruptBytesWithTheLowestBitFlipped) {
  MakeWithFaults("1.7", "corrupt=49,corrupt=72");
  SendFrame({0x5D, '1'});  // byte 49: 0x0F | 0x10, stored flipped
  EXPECT_EQ(Memory()[49], 0x1E);
  SendFrame({67, 'A', 'B', 'C'});  // track 1 preamble: bytes 71..78
  EXPECT_EQ(Memory()[71], 'A');
  EXPECT_EQ(Memory()[72], 'B' ^ 0x01);
  EXPECT_EQ(Memory()[73], 'C');
}

TEST_F(FaultyReader, DroppedAndStrayKeysHoldForEveryReply) {
  MakeWithFaults("2.00", "drop-key=1,stray-key=0");
  for (int i = 0; i < 2; ++i) {
    SendFrame({0x78, 0x04, 0x00, 0x01});
    RunMs(500);
  }
  // Each one-byte answer: the stray A press, then the high nibble only.
  ASSERT_EQ(Keys().size(), 4u);
  // The detection reply 0x01 types nibbles 0 and 1. With drop-key=1 the 1 is lost and the stray A
  // press comes first, in both replies, because list faults repeat.
  for (size_t i : {0u, 2u}) {
    EXPECT_EQ(Keys()[i].scanCode, 0x1E);
    EXPECT_FALSE(Keys()[i].release);
    EXPECT_EQ(Keys()[i + 1].scanCode, kReplyScanBase + 0x0);
  }
}

TEST_F(FaultyReader, SilentAndBusyFromTheStateFile) {
  MakeWithFaults("2.00", "silent,busy=2");
  SendFrame({0x78, 0x04, 0x00, 0x01});
  // With silent set, the detection frame is not answered.
  EXPECT_TRUE(RunMs(500).empty());
  uint32_t status = 0;
  reader_->GetPortVal(kKbdStatusPort, status, 1);
  // With busy=2, the first two status reads show the buffer full and the third shows it empty.
  EXPECT_TRUE(status & kKbdInputBufferFull);
  reader_->GetPortVal(kKbdStatusPort, status, 1);
  reader_->GetPortVal(kKbdStatusPort, status, 1);
  EXPECT_FALSE(status & kKbdInputBufferFull);
}

}  // namespace
}  // namespace vane::test
