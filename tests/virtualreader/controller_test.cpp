/*
 * Tests the virtual reader as a keyboard controller. Its ports answer only between InitializeWinIo
 * and ShutdownWinIo, the mask register keeps one byte, and the status port reports a full input
 * buffer for a configured number of reads. The reply faults drop a key from a reply or insert
 * extra keys into it. Each test builds a reader through the fixture, writes bytes to the data port
 * and turns the virtual clock to collect the keys the reader types.
 */
#include "virtualreader/reader_fixture.h"

namespace vane::test {
namespace {

using Controller = ReaderFixture;

const std::vector<uint8_t> kDetect = {0x78, 0x04, 0x00, 0x01};

// Each call counts as one status read; if the read fails, v keeps its starting 0.
uint32_t Status(VirtualReader &r) {
  uint32_t v = 0;
  r.GetPortVal(kKbdStatusPort, v, 1);
  return v;
}

TEST_F(Controller, PortsReachTheControllerOnlyWhileTheLibraryIsOpen) {
  Make("2.00");
  reader_->ShutdownWinIo();
  uint32_t v = 1234;
  EXPECT_FALSE(reader_->GetPortVal(kKbdStatusPort, v, 1));
  // A failed read leaves the caller's variable untouched.
  EXPECT_EQ(v, 1234u);
  EXPECT_FALSE(reader_->SetPortVal(kPicMaskPort, 0xFF, 1));
  SendFrame(kDetect);
  EXPECT_TRUE(reader_->DataWrites().empty());

  // Half a frame before the close and the rest after it is not a frame either.
  ASSERT_TRUE(reader_->InitializeWinIo());
  const std::vector<uint8_t> frame = FrameBytes(kDetect);
  // The first five bytes reach the reader while it is open and are recorded as data writes. The
  // rest are written while it is closed and are lost, so no reply is ever typed.
  Send({frame.begin(), frame.begin() + 5});
  reader_->ShutdownWinIo();
  Send({frame.begin() + 5, frame.end()});
  reader_->InitializeWinIo();
  EXPECT_EQ(reader_->DataWrites().size(), 5u);
  EXPECT_TRUE(RunMs(3000).empty());
  // Send writes straight to the data port without polling, so no status reads are counted.
  EXPECT_EQ(reader_->StatusReads(), 0);
}

TEST_F(Controller, LibraryFailureKeepsEveryPortUnreached) {
  Make("2.00");
  reader_->ShutdownWinIo();
  reader_->Faults().libraryFails = true;
  EXPECT_FALSE(reader_->InitializeWinIo());
  SendFrame(kDetect);
  EXPECT_TRUE(reader_->DataWrites().empty());
  EXPECT_TRUE(RunMs(3000).empty());
}

TEST_F(Controller, MaskRegisterIsAPlainByte) {
  Make("1.7");
  uint32_t v = 0;
  ASSERT_TRUE(reader_->GetPortVal(kPicMaskPort, v, 1));
  EXPECT_EQ(v, 0xB8u);
  // 0x1BA is wider than a byte, so only its low byte 0xBA is kept.
  ASSERT_TRUE(reader_->SetPortVal(kPicMaskPort, 0x1BA, 1));
  ASSERT_TRUE(reader_->GetPortVal(kPicMaskPort, v, 1));
  EXPECT_EQ(v, 0xBAu);
  EXPECT_EQ(reader_->MaskRegister(), 0xBA);
}

TEST_F(Controller, InputBufferStaysFullForTheConfiguredStatusReads) {
  Make("2.00");
  EXPECT_EQ(Status(*reader_) & kKbdInputBufferFull, 0u);

  reader_->Faults().busyReads = 3;
  Send({0x00});
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(Status(*reader_) & kKbdInputBufferFull, 0u) << "read " << i;
  }
  EXPECT_EQ(Status(*reader_) & kKbdInputBufferFull, 0u);
  // Five reads: the one before the write, three busy ones and the final clear one.
  EXPECT_EQ(reader_->StatusReads(), 5);
  EXPECT_EQ(reader_->WritesWhileBusy(), 0);

  // A write that does not wait is still taken, and counted as the program's fault.
  Send({0x00, 0x00});
  // The first of these two writes fills the buffer again, and the second lands with no status read
  // in between. That second write is still recorded, so the total is 1 + 2 = 3 data writes.
  EXPECT_EQ(reader_->WritesWhileBusy(), 1);
  EXPECT_EQ(reader_->DataWrites().size(), 3u);
}

TEST_F(Controller, BusyForeverNeverEmptiesTheInputBuffer) {
  Make("1.7");
  reader_->Faults().busyForever = true;
  for (int i = 0; i < 1000; ++i) {
    ASSERT_NE(Status(*reader_) & kKbdInputBufferFull, 0u);
  }
  EXPECT_EQ(reader_->StatusReads(), 1000);
}

TEST_F(Controller, DroppedKeyIsMissingFromTheNextReplyOnly) {
  Make("2.00");
  reader_->Faults().dropReplyKey = 1;
  SendFrame({0x7A, 0x00, 0x40, 0x1A});
  RunMs(3000);
  // The version reply is 26 bytes, typed as 52 nibble keys; with one key dropped, 51 remain.
  ASSERT_EQ(Keys().size(), 51u);
  // "Q" = 0x51: its low nibble 1 is gone, so the next key is the high nibble of "U".
  EXPECT_EQ(Nibbles()[0], 0x5);
  EXPECT_EQ(Nibbles()[1], 0x5);
  // The value -1 marks the fault as spent, so the following detection reply keeps both its keys:
  // 51 + 2 = 53.
  EXPECT_EQ(reader_->Faults().dropReplyKey, -1);

  SendFrame(kDetect);
  RunMs(3000);
  EXPECT_EQ(Keys().size(), 53u);
}

TEST_F(Controller, StrayKeysAreTypedBeforeTheirReplyKey) {
  Make("2.00");
  const KeyStroke press{0x1E, 0x41, false};
  const KeyStroke late{0x30, 0x42, true};
  // Each stray key is tied to the reply-key index it goes before. The detection reply has only
  // keys 0x40 and 0x41, so the stray key for index 2 is typed after the last reply key.
  reader_->Faults().strayKeys = {{1, press}, {2, late}};
  SendFrame(kDetect);
  RunMs(3000);

  ASSERT_EQ(Keys().size(), 4u);
  EXPECT_EQ(Keys()[0].scanCode, 0x40);
  EXPECT_EQ(Keys()[1].scanCode, press.scanCode);
  EXPECT_FALSE(Keys()[1].release);
  EXPECT_EQ(Keys()[2].scanCode, 0x41);
  EXPECT_EQ(Keys()[3].virtualKey, late.virtualKey);
  EXPECT_TRUE(reader_->Faults().strayKeys.empty());
}

TEST_F(Controller, SilentFirmwareAnswersNothingButStillTakesSettings) {
  Make("1.7");
  reader_->Faults().silent = true;
  SendFrame({0x63, 0x52});
  SendFrame({0x00, '1'});
  EXPECT_TRUE(RunMs(5000).empty());
  // Setting code 0 with '1' sets bit 0 of byte 2, so the frame was stored even though nothing was
  // typed.
  EXPECT_EQ(reader_->State().memory[2] & 0x01, 0x01);
}

TEST_F(Controller, ReaderGoneWhileTypingLeavesTheClockSafe) {
  Make("2.00");
  SendFrame({0x74, 0x00, 0x80});
  // After 20 ms the block-read reply is partway through. The reader is then destroyed while its
  // work is still posted on the clock, and later clock turns must type nothing more.
  RunMs(20);
  const size_t typed = Keys().size();
  reader_.reset();
  RunMs(3000);
  EXPECT_EQ(Keys().size(), typed);
}

}  // namespace
}  // namespace vane::test
