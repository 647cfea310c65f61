#include <gtest/gtest.h>
#include "platform/win32/windows_api.h"

#include <cstdio>
#include <memory>
#include <string>

#include "common/protocol.h"
#include "eepvane/channel/controller.h"
#include "magvane/channel/transaction.h"
#include "magvane/commands/device_commands.h"
#include "platform/direct_hook.h"
#include "platform/virtual_clock.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/winio_library.h"
#include "support/support.h"

namespace vane {
namespace {

// The fake library DLLs are built beside this test (tests/support/win32/fake_winio.cpp).
class WinIoLibraryTest : public ::testing::Test {
 protected:
  // Copies a fake library into the temporary folder under the name a program binds.
  std::string Install(const char *fake, const char *asName) {
    const std::string target = tmp.File(asName);
    EXPECT_TRUE(system.CopyFileOver(system.JoinPath(system.ProgramFolder(), fake), target));
    return target;
  }
  template <typename Fn>
  Fn Extra(const std::string &dll, const char *name) {
    HMODULE module = GetModuleHandleA(dll.c_str());
    EXPECT_NE(module, nullptr);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wcast-function-type"
    return reinterpret_cast<Fn>(GetProcAddress(module, name));
#pragma GCC diagnostic pop
  }

  test::TempFolder tmp;
  Win32System system;
};

TEST_F(WinIoLibraryTest, PortAccessesReachTheLibraryUnchanged) {
  const std::string dll = Install("vane_fake_winio.dll", "winio3.dll");
  WinIoLibrary port(dll);
  EXPECT_FALSE(port.Bound());  // nothing is loaded before the first opening
  ASSERT_TRUE(port.InitializeWinIo());
  EXPECT_TRUE(port.SetPortVal(0x60, 0x1FF, 1));  // only the low byte matters at width 1
  uint32_t mask = 0;
  EXPECT_TRUE(port.GetPortVal(0x21, mask, 1));
  EXPECT_EQ(mask, 0xB8u);
  port.ShutdownWinIo();
  auto log = Extra<const char *(*)()>(dll, "FakeWinIoLog");
  auto calls = Extra<int (*)(int)>(dll, "FakeWinIoCalls");
  ASSERT_NE(log, nullptr);
  EXPECT_STREQ(log(), "out 60=1FF/1;in 21=B8/1;");
  EXPECT_EQ(calls(0), 1);
  EXPECT_EQ(calls(1), 1);
}

TEST_F(WinIoLibraryTest, ALibraryWhoseDriverFailsReportsFailure) {
  const std::string dll = Install("vane_fake_winio.dll", "winio.dll");
  WinIoLibrary port(dll);
  ASSERT_TRUE(port.InitializeWinIo());
  port.ShutdownWinIo();
  Extra<void (*)(bool)>(dll, "FakeWinIoSetReady")(false);
  EXPECT_FALSE(port.InitializeWinIo());
  EXPECT_FALSE(port.SetPortVal(0x60, 0x78, 1));
}

// The programs' own write paths through the bound library: magvane's command frame, paced
// writes to the data port between one opening and one closing of the library ...
TEST_F(WinIoLibraryTest, MagvaneCommandFrameReachesTheDataPort) {
  const std::string dll = Install("vane_fake_winio.dll", "winio.dll");
  WinIoLibrary port(dll);
  VirtualClock clock;
  DirectHook hook;
  magvane::TransactionEngine engine(port, hook, clock);
  ASSERT_TRUE(magvane::WriteSetting(engine, 0x60, 'D'));
  std::string want;
  for (const uint32_t byte : test::FrameBytes<uint32_t>({0x60, 'D'})) {
    char entry[16];
    std::snprintf(entry, sizeof entry, "out 60=%02X/1;", byte);
    want += entry;
  }
  EXPECT_EQ(Extra<const char *(*)()>(dll, "FakeWinIoLog")(), want);
  EXPECT_EQ(Extra<int (*)(int)>(dll, "FakeWinIoCalls")(0), 1);
  EXPECT_EQ(Extra<int (*)(int)>(dll, "FakeWinIoCalls")(1), 1);
}

// ... and eepvane's byte, written once the controller's status says it takes one, with the
// keyboard interrupt masked around it.
TEST_F(WinIoLibraryTest, EepvaneByteWaitsForTheControllerStatus) {
  const std::string dll = Install("vane_fake_winio.dll", "winio3.dll");
  WinIoLibrary port(dll);
  ASSERT_TRUE(port.InitializeWinIo());
  Extra<void (*)(int)>(dll, "FakeWinIoSetBusyReads")(2);
  VirtualClock clock;
  DirectHook hook;
  const std::unique_ptr<Timer> timer1 = clock.CreateTimer();
  eepvane::ControllerChannel channel(port, hook, *timer1);
  channel.SendKeyboardByte(0x178);
  port.ShutdownWinIo();
  EXPECT_STREQ(Extra<const char *(*)()>(dll, "FakeWinIoLog")(),
               "in 21=B8/1;out 21=BA/1;in 64=02/1;in 64=02/1;in 64=00/1;out 60=78/1;"
               "in 21=B8/1;out 21=B8/1;");
  EXPECT_EQ(channel.DroppedBytes(), 0u);
}

// A library that cannot be loaded or lacks an entry point is a library that does not open:
// every call fails and reaches no port, and nothing crashes.
TEST_F(WinIoLibraryTest, MissingLibraryOrEntryPointNeverOpens) {
  for (const char *fake : {"", "vane_fake_winio_partial.dll"}) {
    SCOPED_TRACE(fake);
    const std::string dll = *fake ? Install(fake, "winio3.dll") : tmp.File("winio.dll");
    WinIoLibrary port(dll);
    EXPECT_FALSE(port.InitializeWinIo());
    EXPECT_FALSE(port.Bound());
    uint32_t value = 7;
    EXPECT_FALSE(port.SetPortVal(0x60, 0x78, 1));
    EXPECT_FALSE(port.GetPortVal(0x64, value, 1));
    EXPECT_EQ(value, 7u);
    port.ShutdownWinIo();
  }
}

// Eepvane copies the library to its working name after a failed first opening and then opens
// it again: the second opening finds the file that is there now.
TEST_F(WinIoLibraryTest, AFailedLoadIsTriedAgainOnTheNextOpening) {
  const std::string dll = tmp.File("winio3.dll");
  WinIoLibrary port(dll);
  EXPECT_FALSE(port.InitializeWinIo());
  Install("vane_fake_winio.dll", "winio3.dll");
  EXPECT_TRUE(port.InitializeWinIo());
  EXPECT_TRUE(port.Bound());
  port.ShutdownWinIo();
}

}  // namespace
}  // namespace vane
