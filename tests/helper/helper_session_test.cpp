/*
 * Runs whole helper sessions in one thread and in virtual time, through the HelperRig of
 * helper_rig.h: a server with a virtual reader behind a recording port back-end, and the program's
 * link, port and keyboard hook. Each test drives a program-side object (magvane's transaction
 * engine, eepvane's controller channel and EEPROM transfer, the hook) or sends requests straight
 * over the link. It then checks the reader's memory and mask, the ports the back-end was asked
 * for, the device's grabs and the number of requests. The rig pumps the server before every wait
 * and at every clock turn, so a reply is always ready by the time the program reads it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "eepvane/channel/controller.h"
#include "eepvane/channel/eeprom_transfer.h"
#include "helper/helper_rig.h"
#include "magvane/channel/transaction.h"
#include "magvane/commands/device_commands.h"
#include "support/fake_system.h"
#include "support/support.h"

namespace vane::helper {
namespace {

using test::HelperRig;

// Gives neighbouring bytes different values so that a shifted or repeated byte in a read shows up:
// i = 0 gives 11, i = 1 gives 48, and i = 7 gives 270, which the cast wraps to 14.
ReaderState WithPattern(const char *firmware) {
  ReaderState state = FactoryReaderState(firmware);
  for (size_t i = 0; i < state.memory.size(); ++i) {
    state.memory[i] = static_cast<uint8_t>(i * 37 + 11);
  }
  return state;
}

// Reads config block 0 through magvane's engine and compares all 128 reply bytes with the reader's
// memory; the grab list shows the keyboard was grabbed once for the transaction and let go at its
// end.
TEST(HelperSession, MagvanesBlockReadRunsThroughTheHelperUnderItsGrab) {
  HelperRig rig(WithPattern("2.00"));
  ASSERT_TRUE(rig.OpenKeyboard());
  // An empty name is what OpenKeyboard sends by default; the rig's open callback records whatever
  // name reaches the server.
  EXPECT_EQ(rig.devicesOpened, (std::vector<std::string>{""})) << "the keyboard on the controller";
  magvane::TransactionEngine engine(rig.port, rig.hook, rig.clock);

  ASSERT_TRUE(magvane::ReadConfigBlock(engine, 0));
  for (int i = 0; i < 128; ++i) {
    ASSERT_EQ(engine.ReplyBytes[static_cast<size_t>(i)], rig.reader.State().memory[i]) << i;
  }
  EXPECT_EQ(rig.Device()->grabs, (std::vector<bool>{true, false}));
  EXPECT_FALSE(rig.server.Capturing());
}

// Reads the whole EEPROM through eepvane's transfer while the controller stays busy for 40 status
// reads on every byte. The byte-by-byte compare, the firmware text and the zero timeout and
// busy-write counts show the waits were sat out in the helper.
TEST(HelperSession, EepvanesEepromReadRunsThroughTheHelperWithEachStatusWaitOneRequest) {
  HelperRig rig(WithPattern("1.7"));
  // Every byte finds the controller busy for a while, as a real one after the byte before.
  rig.reader.Faults().busyReads = 40;
  ASSERT_TRUE(rig.OpenKeyboard());
  ::vane::test::TempFolder folder;
  FakeSystem system(folder.path());
  auto timer1 = rig.clock.CreateTimer();
  eepvane::ControllerChannel channel(rig.port, rig.hook, *timer1);
  eepvane::EepromTransfer transfer(channel, rig.clock, system);
  ASSERT_TRUE(rig.port.InitializeWinIo());

  ASSERT_TRUE(transfer.ReadEepromImage());
  eepvane::Image image{};
  eepvane::UnpackReply(transfer.Reply(), image);
  for (size_t k = 0; k < rig.reader.State().memory.size(); ++k) {
    ASSERT_EQ(image[k], rig.reader.State().memory[k]) << k;
  }
  EXPECT_EQ(transfer.FirmwareText(), "Firmware Version 1.7");
  EXPECT_EQ(channel.WriteTimeouts(), 0);
  EXPECT_EQ(rig.reader.WritesWhileBusy(), 0);
  // The bytes the controller accepted; both bounds below scale with this count.
  const int bytes = static_cast<int>(rig.reader.DataWrites().size());
  ASSERT_GT(bytes, 0);
  // Each byte after the first waits out 40 busy reads, yet costs the same few requests (mask
  // read and write, one status wait, the byte, mask read and write) as a free controller.
  EXPECT_GE(rig.reader.StatusReads(), (bytes - 1) * 40);
  EXPECT_LT(rig.requests, bytes * 7);
  EXPECT_EQ(rig.Device()->grabs, (std::vector<bool>{true, false}));
}

// With the controller busy forever, the single wait request spends HelperPort::kStatusWaitReads
// reads inside the helper and comes back, so the byte is dropped and counted as one write timeout,
// and no data reaches the port.
TEST(HelperSession, AControllerThatNeverEmptiesCostsOneWaitPerByteNotOneRequestPerRead) {
  HelperRig rig(FactoryReaderState("1.7"));
  rig.reader.Faults().busyForever = true;
  auto timer1 = rig.clock.CreateTimer();
  eepvane::ControllerChannel channel(rig.port, rig.hook, *timer1);
  ASSERT_TRUE(rig.port.InitializeWinIo());

  channel.SendKeyboardByte(0x63);
  EXPECT_EQ(channel.WriteTimeouts(), 1);
  EXPECT_EQ(channel.DroppedBytes(), 1u);
  EXPECT_TRUE(rig.reader.DataWrites().empty());
  EXPECT_EQ(rig.reader.StatusReads(), static_cast<int>(HelperPort::kStatusWaitReads));
  EXPECT_EQ(rig.requests, 5) << "mask read and write, one wait, mask read and write";

  // Once the fault is cleared, the next byte goes through, so a timeout leaves the channel in no
  // failed state.
  rig.reader.Faults().busyForever = false;
  channel.SendKeyboardByte(0x52);
  EXPECT_EQ(rig.reader.DataWrites(), (std::vector<uint8_t>{0x52})) << "the next byte waits afresh";
}

TEST(HelperSession, KeysTypedBeforeACaptureAndAfterItReachNoHook) {
  HelperRig rig;
  ASSERT_TRUE(rig.OpenKeyboard("/dev/input/event7"));
  EXPECT_EQ(rig.devicesOpened, (std::vector<std::string>{"/dev/input/event7"}));
  std::vector<uint32_t> caught;
  // Forwarded by the server at this turn, while no capture is running, so the hook installed next
  // never sees it.
  rig.Device()->Play(test::AtKey(0x1E, 0x1E, 1));  // typed before the transaction
  rig.clock.Turn();
  ASSERT_TRUE(rig.hook.Install([&](int32_t code, uint32_t w, uint32_t l) {
    EXPECT_EQ(code, kHookAction);
    caught.push_back(w);
    caught.push_back(l);
    return 1;
  }));
  // A second Install fails while a hook is already in place.
  EXPECT_FALSE(rig.hook.Install([](int32_t, uint32_t, uint32_t) { return 0; }));
  rig.Device()->Play(test::AtKey(0x40, 0x40, 0));
  rig.clock.Turn();
  rig.clock.Turn();
  rig.Device()->Play(test::AtKey(0x41, 0x41, 0));
  rig.server.Pump();  // forwarded, but the transaction ends before the program reads it
  rig.hook.Remove();
  // Only the release of 0x40 arrived, as a wParam and an lParam built by MakeKeyLParam.
  EXPECT_EQ(caught, (std::vector<uint32_t>{0x75, MakeKeyLParam(0x40, true)}));
  // The 0x41 release still sits in the event pipe from the ended capture, and the turns below must
  // not hand it to this new hook.
  ASSERT_TRUE(rig.hook.Install([&](int32_t, uint32_t w, uint32_t) {
    caught.push_back(w);
    return 1;
  }));
  rig.clock.Turn();
  rig.clock.Turn();
  EXPECT_EQ(caught.size(), 2u) << "the key of the last capture is no reply to this one";
}

TEST(HelperSession, ARefusedRequestInTheMiddleOfACaptureChangesNothing) {
  HelperRig rig;
  ASSERT_TRUE(rig.OpenKeyboard());
  ASSERT_TRUE(rig.port.InitializeWinIo());
  // The mask is set first so that the refused frames can be seen to leave it at 0xB8.
  ASSERT_TRUE(rig.port.SetPortVal(kPicMaskPort, 0xB8, 1));
  int keys = 0;
  ASSERT_TRUE(rig.hook.Install([&](int32_t, uint32_t, uint32_t) { return ++keys, 1; }));

  // Each raw frame begins with its two-byte body length, low byte first. The first is well formed
  // but names a port the helper refuses, and the others are malformed.
  const std::vector<std::vector<uint8_t>> refused = {
      Encode([] {
        Message m(Kind::PortWrite);
        m.port = 0x61;
        m.value = 0xFF;
        return m;
      }()),
      {0x03, 0x00, 0x03, 0x21, 0x00},  // a write to the mask without its value
      {0x01, 0x00, 0x7E},              // no such kind
      {0x02, 0x00, 0x06, 0x00},        // a capture stop with a byte too many
      {0x02, 0x00, 0x02, 0x64},        // a status read cut short
  };
  for (const auto &frame : refused) {
    Message reply;
    // Exchange sends the bytes as they stand and reads one reply; a refusal must still come back
    // as an Error reply.
    ASSERT_TRUE(rig.link.Exchange(frame, reply));
    EXPECT_EQ(reply.kind, Kind::Error);
  }
  // After the refusals nothing was written, the mask is unchanged and the capture is still on: a
  // key still reaches the hook, and the grab was never given back.
  EXPECT_TRUE(rig.reader.DataWrites().empty());
  EXPECT_EQ(rig.reader.MaskRegister(), 0xB8);
  EXPECT_TRUE(rig.server.Capturing());
  rig.Device()->Play(test::AtKey(0x40, 0x40, 0));
  rig.clock.Turn();
  rig.clock.Turn();
  EXPECT_EQ(keys, 1);
  EXPECT_EQ(rig.Device()->grabs, (std::vector<bool>{true}));
}

// A device unplugged during a capture ends it: the key played before the unplug is still
// delivered, the hook reports the keyboard lost, the helper drops the device and the event fd is
// no longer watched.
TEST(HelperSession, AKeyboardThatGoesAwayEndsTheCaptureAndIsSaidSo) {
  HelperRig rig;
  ASSERT_TRUE(rig.OpenKeyboard());
  int keys = 0;
  ASSERT_TRUE(rig.hook.Install([&](int32_t, uint32_t, uint32_t) { return ++keys, 1; }));
  rig.Device()->Play(test::AtKey(0x40, 0x40, 0));
  rig.Device()->Unplug();
  for (int i = 0; i < 3; ++i) {
    rig.clock.Turn();
  }
  EXPECT_EQ(keys, 1) << "what came before the end still counts";
  EXPECT_TRUE(rig.hook.KeyboardLost());
  EXPECT_EQ(rig.Device(), nullptr) << "the helper let the device go";
  EXPECT_FALSE(rig.watcher.Watching(rig.link.EventFd()));
  rig.hook.Remove();
  EXPECT_FALSE(rig.hook.Installed());
}

// Install succeeds even with no keyboard open, but it reports the keyboard lost at once and never
// watches the event fd.
TEST(HelperSession, ACaptureWithoutAKeyboardStillInstallsAndCatchesNothing) {
  HelperRig rig;
  ASSERT_TRUE(rig.hook.Install([](int32_t, uint32_t, uint32_t) { return 1; }));
  EXPECT_TRUE(rig.hook.KeyboardLost());
  EXPECT_FALSE(rig.watcher.Watching(rig.link.EventFd()));
  rig.hook.Remove();
}

// HelperPort checks every access on the program's side. It refuses all of them until
// InitializeWinIo, then refuses other ports, widths above one byte, reads of the data port and
// writes to the status port without sending a request.
TEST(HelperSession, ThePortIsClosedUntilOpenedAndRefusesOtherPortsAndWidths) {
  HelperRig rig;
  uint32_t value = 0;
  EXPECT_FALSE(rig.port.SetPortVal(kKbdDataPort, 0xF2, 1)) << "not opened";
  ASSERT_TRUE(rig.port.InitializeWinIo());
  EXPECT_FALSE(rig.port.SetPortVal(0x61, 0x00, 1));
  EXPECT_FALSE(rig.port.SetPortVal(kKbdDataPort, 0x00, 2));
  EXPECT_FALSE(rig.port.GetPortVal(0x80, value, 1));
  EXPECT_FALSE(rig.port.SetPortVal(kKbdStatusPort, 0xFE, 1));
  EXPECT_FALSE(rig.port.GetPortVal(kKbdDataPort, value, 1));
  EXPECT_EQ(rig.requests, 0) << "refused before they reach the helper";
  // The value 0x1BA is passed in, and only its low byte 0xBA arrives at the reader.
  EXPECT_TRUE(rig.port.SetPortVal(kPicMaskPort, 0x1BA, 1));
  EXPECT_EQ(rig.reader.MaskRegister(), 0xBA) << "only the low byte reaches the port";
  ASSERT_TRUE(rig.port.GetPortVal(kPicMaskPort, value, 1));
  EXPECT_EQ(value, 0xBAu);
  // After ShutdownWinIo, the port is closed again.
  rig.port.ShutdownWinIo();
  EXPECT_FALSE(rig.port.GetPortVal(kPicMaskPort, value, 1));
}

// With the "no-driver" fault, the helper's hello reply reports no port access, and InitializeWinIo
// then fails without a request.
TEST(HelperSession, AHelperWithoutThePortsSaysSoAndThePortDoesNotOpen) {
  ReaderState state = FactoryReaderState("2.00");
  state.faults = "no-driver";
  HelperRig rig(state);
  EXPECT_FALSE(rig.link.PortAccess());
  EXPECT_FALSE(rig.port.InitializeWinIo());
}

// Builds a read or write request; value keeps its default of 0 for reads.
Message PortRequest(Kind kind, uint16_t port, uint8_t value = 0) {
  Message m(kind);
  m.port = port;
  m.value = value;
  return m;
}

// Operations the programs never make, sent over the protocol as a client that bypasses the
// program's own port back-end would.
struct RefusedOperation {
  // Labels each failed assertion with the operation that failed.
  const char *name;
  Message request;
};

std::vector<RefusedOperation> RefusedOperations() {
  return {
      {"ResetTheMachineThroughTheControllersCommandPort",
       PortRequest(Kind::PortWrite, kKbdStatusPort, 0xFE)},
      {"TypeAKeyThroughTheControllersCommandPort",
       PortRequest(Kind::PortWrite, kKbdStatusPort, 0xD2)},
      {"ReadTheKernelsScanCodes", PortRequest(Kind::PortRead, kKbdDataPort)},
      {"AnotherPort", PortRequest(Kind::PortWrite, 0x61, 0x00)},
  };
}

// Under both fault settings, each request in the list comes back PortRefused while the recording
// port sees no read and no write, so the policy is applied before the back-end is asked, even when
// the back-end could not open.
TEST(HelperPolicy, OperationsTheProgramsNeverMakeAreRefusedBeforeAnyPortIsTouched) {
  for (const char *faults : {"", "no-driver"}) {
    ReaderState state = FactoryReaderState("2.00");
    state.faults = faults;
    HelperRig rig(state);
    for (const RefusedOperation &op : RefusedOperations()) {
      Message reply;
      ASSERT_TRUE(rig.link.Request(op.request, reply)) << op.name;
      EXPECT_EQ(reply.kind, Kind::Error) << op.name;
      EXPECT_EQ(reply.error, ErrorCode::PortRefused) << op.name << " faults=" << faults;
    }
    EXPECT_TRUE(rig.ports.writes.empty()) << faults;
    EXPECT_TRUE(rig.ports.reads.empty()) << faults;
  }
}

// Starting from a mask of 0x5C, a write is allowed only when it differs from the register in bit 1
// alone, or not at all. 0x5E and 0x5C pass, while 0x5D (bit 0), 0xFF, 0x00, 0xDC (bit 7) and 0x5A
// (bits 1 and 2) are refused.
TEST(HelperPolicy, TheMaskIsWrittenOnlyToSwitchTheKeyboardsInterrupt) {
  HelperRig rig;
  // The reader is opened directly so the test can set the mask without going through the helper or
  // the recording port.
  ASSERT_TRUE(rig.reader.InitializeWinIo());
  // The mask as the test sets it, behind the helper's back.
  ASSERT_TRUE(rig.reader.SetPortVal(kPicMaskPort, 0x5C, 1));
  struct Case {
    uint8_t value;
    bool allowed;
  };
  for (const Case c :
       {Case{0x5C | 0x02, true}, Case{0x5C, true}, Case{0x5C ^ 0x01, false}, Case{0xFF, false},
        Case{0x00, false}, Case{0x5C | 0x80, false}, Case{0x5C ^ 0x06, false}}) {
    rig.ports.writes.clear();
    rig.ports.reads.clear();
    Message reply;
    ASSERT_TRUE(rig.link.Request(PortRequest(Kind::PortWrite, kPicMaskPort, c.value), reply));
    EXPECT_EQ(reply.kind, c.allowed ? Kind::Done : Kind::Error) << std::hex << int(c.value);
    // Allowed or refused, the server reads the mask once, because it compares the request with the
    // register's current value.
    EXPECT_EQ(rig.ports.reads, (std::vector<uint16_t>{kPicMaskPort})) << "judged on the register";
    if (c.allowed) {
      EXPECT_EQ(rig.ports.writes,
                (std::vector<test::RecordingPort::Write>{{kPicMaskPort, c.value}}));
      EXPECT_EQ(rig.reader.MaskRegister(), c.value);
      // Puts the register back to 0x5C behind the helper's back, so each case is judged against
      // the same value.
      ASSERT_TRUE(rig.reader.SetPortVal(kPicMaskPort, 0x5C, 1));
    } else {
      EXPECT_EQ(reply.error, ErrorCode::PortRefused);
      EXPECT_TRUE(rig.ports.writes.empty()) << std::hex << int(c.value);
      EXPECT_EQ(rig.reader.MaskRegister(), 0x5C);
    }
  }
}

// The accesses the programs do make go through: a data byte to the keyboard, a status read, and a
// mask read that returns the reader's 0xB8.
TEST(HelperPolicy, WhatTheProgramsDoPasses) {
  HelperRig rig;
  Message reply;
  ASSERT_TRUE(rig.link.Request(PortRequest(Kind::PortWrite, kKbdDataPort, 0xF4), reply));
  EXPECT_EQ(reply.kind, Kind::Done);
  ASSERT_TRUE(rig.link.Request(PortRequest(Kind::PortRead, kKbdStatusPort), reply));
  EXPECT_EQ(reply.kind, Kind::PortValue);
  ASSERT_TRUE(rig.link.Request(PortRequest(Kind::PortRead, kPicMaskPort), reply));
  EXPECT_EQ(reply.kind, Kind::PortValue);
  EXPECT_EQ(reply.value, 0xB8);
  EXPECT_EQ(rig.reader.DataWrites(), (std::vector<uint8_t>{0xF4}));
}

// Whether it is named or left empty, a keyboard on the USB bus is refused with
// NotControllerKeyboard and let go at once. A capture then fails with NoKeyboard, and the same
// name opens once the bus is the i8042 one.
TEST(HelperPolicy, OnlyAKeyboardOnTheControllersBusIsOpenedHoweverItIsNamed) {
  for (const char *device : {"", "/dev/input/event9"}) {
    HelperRig rig;
    rig.keyboardBus = BUS_USB;
    ErrorCode why = ErrorCode::None;
    EXPECT_FALSE(rig.link.OpenKeyboard(device, why)) << device;
    EXPECT_EQ(why, ErrorCode::NotControllerKeyboard) << device;
    EXPECT_EQ(rig.Device(), nullptr) << "let go at once";
    EXPECT_NE(DescribeError(why).find("i8042"), std::string::npos);
    Message reply;
    ASSERT_TRUE(rig.link.Request(Message(Kind::CaptureStart), reply));
    EXPECT_EQ(reply.error, ErrorCode::NoKeyboard) << "nothing to capture";

    rig.keyboardBus = BUS_I8042;
    EXPECT_TRUE(rig.OpenKeyboard(device));
    EXPECT_NE(rig.Device(), nullptr);
  }
}

TEST(HelperPolicy, ACaptureLeftOpenEndsByItselfAtItsBoundAndTheProgramIsTold) {
  // The bound leaves room for the longest capture a program makes: a full queue at the running
  // pace, then the block reply's time-out.
  static_assert(magvane::kQueueCells * 50 + magvane::kBlockWaitMs < kCaptureLimitMs / 3 * 2);
  // Runs a capture up to one millisecond short of kCaptureLimitMs, then past it. The server ends
  // the capture by itself, gives the grab back and tells the program, and later keys reach the
  // hook no more.
  HelperRig rig;
  ASSERT_TRUE(rig.OpenKeyboard());
  int keys = 0;
  ASSERT_TRUE(rig.hook.Install([&](int32_t, uint32_t, uint32_t) { return ++keys, 1; }));
  const uint32_t start = rig.clock.TickCount();
  ASSERT_TRUE(
      rig.clock.RunUntil([&] { return rig.clock.TickCount() - start >= kCaptureLimitMs - 1; }));
  EXPECT_TRUE(rig.server.Capturing());
  EXPECT_FALSE(rig.hook.KeyboardLost());
  // Two more turns carry the clock past the bound and let the program read the server's notice.
  rig.clock.Turn();
  rig.clock.Turn();
  EXPECT_FALSE(rig.server.Capturing());
  EXPECT_EQ(rig.Device()->grabs, (std::vector<bool>{true, false})) << "the grab is given back";
  EXPECT_TRUE(rig.hook.KeyboardLost()) << "the program is told";
  rig.Device()->Play(test::AtKey(0x40, 0x40, 0));
  rig.clock.Turn();
  rig.clock.Turn();
  EXPECT_EQ(keys, 0);
  rig.hook.Remove();

  // The next capture has the whole bound again.
  ASSERT_TRUE(rig.hook.Install([&](int32_t, uint32_t, uint32_t) { return ++keys, 1; }));
  EXPECT_TRUE(rig.server.Capturing());
  EXPECT_FALSE(rig.hook.KeyboardLost());
  rig.hook.Remove();
}

}  // namespace
}  // namespace vane::helper
