/*
 * Tests the start-up helpers around the port library: naming the OS and its keyboard-stack family,
 * putting the driver files in place and opening the library, probing port access, and centring a
 * window. CountingPort answers each InitializeWinIo with the next queued result and counts opens
 * and closes, so a test sees how often the library was tried and whether it was closed. A
 * FakeSystem over a temporary folder records every file copy as a source and target pair.
 */
#include <gtest/gtest.h>

#include <deque>

#include "common/driver_setup.h"
#include "support/fake_system.h"
#include "support/support.h"

namespace vane {
namespace {

// A port library that opens or not as told, and counts how it is used.
class CountingPort : public PortIo {
 public:
  // An empty queue means every further open succeeds, so tests that queue nothing see the library
  // open on the first try.
  bool InitializeWinIo() override {
    ++opens;
    if (results.empty()) {
      return true;
    }
    bool r = results.front();
    results.pop_front();
    return r;
  }
  void ShutdownWinIo() override { ++closes; }
  bool SetPortVal(uint16_t, uint32_t, int) override { return true; }
  bool GetPortVal(uint16_t, uint32_t &, int) override { return true; }

  std::deque<bool> results;
  int opens = 0;
  int closes = 0;
};

struct OsCase {
  const char *name;
  OsVersionRaw raw;
  int16_t major;
  int16_t minor;
  const char *osName;
  KeyStackFamily family;
};

class QueryOsVersionNames : public ::testing::TestWithParam<OsCase> {};

TEST_P(QueryOsVersionNames, TheSystem) {
  const OsCase &c = GetParam();
  test::TempFolder tmp;
  FakeSystem system(tmp.path());
  system.version = c.raw;
  OsVersion v = QueryOsVersion(system);
  EXPECT_EQ(v.OsMajor, c.major);
  EXPECT_EQ(v.OsMinor, c.minor);
  EXPECT_EQ(v.OsName, c.osName);
  EXPECT_EQ(v.family, c.family);
}

// The NT family, Win32s, an unknown platform number and a failed query all give the layered key
// stack, while the Win9x and POSIX cases give direct. POSIX keeps the name the system gives, an
// unknown platform drops it, and a failed query reports 0.0. Versions above 16 bits keep only
// their low 16, so 0x10005 gives 5.
INSTANTIATE_TEST_SUITE_P(
    Platforms, QueryOsVersionNames,
    ::testing::Values(
        OsCase{"Win32sByItsNumbers",
               {true, kPlatformWin32s, 3, 10, ""},
               3,
               10,
               "Windows 3.10",
               KeyStackFamily::Layered},
        OsCase{"Win9xAlwaysWindows98",
               {true, kPlatformWin9x, 4, 90, ""},
               4,
               90,
               "Windows 98",
               KeyStackFamily::Direct},
        OsCase{"NtFamily",
               {true, kPlatformWinNt, 5, 1, ""},
               5,
               1,
               "Windows NT",
               KeyStackFamily::Layered},
        OsCase{"LinuxByItsOwnName",
               {true, kPlatformPosix, 6, 1, "Linux 6.1.0-18-amd64"},
               6,
               1,
               "Linux 6.1.0-18-amd64",
               KeyStackFamily::Direct},
        OsCase{"UnknownPlatformKeepsTheNameEmpty",
               {true, 7, 2, 3, "x"},
               2,
               3,
               "",
               KeyStackFamily::Layered},
        OsCase{"FailedQuery", {false, kPlatformWinNt, 5, 1, ""}, 0, 0, "", KeyStackFamily::Layered},
        OsCase{"NumbersCutTo16Bits",
               {true, kPlatformWinNt, 0x10005, 0x20001, ""},
               5,
               1,
               "Windows NT",
               KeyStackFamily::Layered}),
    [](const auto &info) { return std::string(info.param.name); });

class InstallDriverFilesTest : public ::testing::Test {
 protected:
  InstallDriverFilesTest() : system(tmp.path()) {}

  std::string InProgram(const std::string &name, const std::string &content = "x") {
    return system.WriteFile(system.programFolder + "/" + name, content);
  }
  std::string InSystem(const std::string &name, const std::string &content = "x") {
    return system.WriteFile(system.systemDirectory + "/" + name, content);
  }
  std::string InCurrent(const std::string &name, const std::string &content = "x") {
    return system.WriteFile(system.currentDirectory + "/" + name, content);
  }
  // Four library and driver files go in both the program folder and the system directory, plus
  // winio.vxd in the system directory only: nine targets in all.
  void AllNinePresent() {
    for (const char *n : {"winio.dll", "winio.sys", "winio3.dll", "winio3.sys"}) {
      InProgram(n);
      InSystem(n);
    }
    InSystem("winio.vxd");
  }
  // Each copy source holds text naming itself, so a test can tell which source landed in which
  // target.
  void AllSourcesPresent() {
    for (const char *n : {"winiodll", "winiosys", "winiodll3", "winiosys3", "winio.vxd"}) {
      InProgram(n, std::string("source ") + n);
    }
  }

  test::TempFolder tmp;
  FakeSystem system;
  CountingPort port;
};

TEST_F(InstallDriverFilesTest, AllPresentCopiesNothingAndOpensOnce) {
  AllNinePresent();
  AllSourcesPresent();
  EXPECT_TRUE(InstallDriverFiles(system, port));
  EXPECT_TRUE(system.copies.empty());
  EXPECT_EQ(port.opens, 1);
  EXPECT_EQ(port.closes, 0);  // the library stays open for the whole run
}

TEST_F(InstallDriverFilesTest, OnlyTheSystemVxdMissingCopiesJustThat) {
  AllNinePresent();
  AllSourcesPresent();
  // Removing this one target leaves the other eight in place, so the only copy is the program
  // folder's winio.vxd into the system directory.
  std::filesystem::remove(system.systemDirectory + "/winio.vxd");
  InstallDriverFiles(system, port);
  ASSERT_EQ(system.copies.size(), 1u);
  EXPECT_EQ(system.copies[0].first, system.JoinPath(system.programFolder, "winio.vxd"));
  EXPECT_EQ(system.copies[0].second, system.JoinPath(system.systemDirectory, "winio.vxd"));
  EXPECT_EQ(port.opens, 1);
}

// With no target present, the four files go to the current directory instead of the program folder
// and also to the system directory, plus the system winio.vxd: 4 + 4 + 1 = 9 copies.
TEST_F(InstallDriverFilesTest, BareTargetsLandInTheCurrentDirectory) {
  AllSourcesPresent();
  InstallDriverFiles(system, port);
  for (const char *n : {"winio.dll", "winio.sys", "winio3.dll", "winio3.sys"}) {
    EXPECT_TRUE(std::filesystem::exists(system.currentDirectory + "/" + n)) << n;
    EXPECT_FALSE(std::filesystem::exists(system.programFolder + "/" + n)) << n;
    EXPECT_TRUE(std::filesystem::exists(system.systemDirectory + "/" + n)) << n;
  }
  EXPECT_EQ(test::ReadWholeFile(system.currentDirectory + "/winio3.dll"), "source winiodll3");
  EXPECT_EQ(system.copies.size(), 9u);
}

TEST_F(InstallDriverFilesTest, FailedOpeningOverwritesTheVersion3FilesAndOpensAgain) {
  AllNinePresent();
  AllSourcesPresent();
  InCurrent("winio3.sys", "old sys");
  InCurrent("winio3.dll", "old dll");
  // The first open fails and the second succeeds. The failure alone makes the version-3 driver and
  // library in the current directory be overwritten, the driver first, although both already
  // exist.
  port.results = {false, true};
  EXPECT_TRUE(InstallDriverFiles(system, port));
  EXPECT_EQ(port.opens, 2);
  ASSERT_EQ(system.copies.size(), 2u);
  EXPECT_EQ(system.copies[0].second, system.JoinPath(system.currentDirectory, "winio3.sys"));
  EXPECT_EQ(system.copies[1].second, system.JoinPath(system.currentDirectory, "winio3.dll"));
  EXPECT_EQ(test::ReadWholeFile(system.currentDirectory + "/winio3.sys"), "source winiosys3");
  EXPECT_EQ(test::ReadWholeFile(system.currentDirectory + "/winio3.dll"), "source winiodll3");
}

TEST_F(InstallDriverFilesTest, WithoutDriverFilesNothingIsCopiedAndTheFailureIsReturned) {
  // Both opens fail, so the library is tried a second time even though no source exists to copy.
  port.results = {false, false};
  EXPECT_FALSE(InstallDriverFiles(system, port));
  EXPECT_TRUE(system.copies.empty());
  EXPECT_EQ(port.opens, 2);
}

TEST(ProbePortAccess, ClosesAgainOnlyWhatItOpened) {
  // Each round uses a fresh port; a failed open must not be followed by a close.
  for (bool opens : {true, false}) {
    CountingPort port;
    port.results = {opens};
    EXPECT_EQ(ProbePortAccess(port), opens);
    EXPECT_EQ(port.opens, 1);
    EXPECT_EQ(port.closes, opens ? 1 : 0);
  }
}

// Each offset is half of the screen size minus the window size: (19200 - 3660) / 2 = 7770 and
// (14400 - 5070) / 2 = 4665, while 1001 / 2 is cut down to 500.
TEST(CenterWindow, TakesHalfTheDifferences) {
  // The main menu on a 1280 x 960 screen, in twips.
  EXPECT_EQ(CenterWindow(19200, 14400, 3660, 5070).left, 7770);
  EXPECT_EQ(CenterWindow(19200, 14400, 3660, 5070).top, 4665);
  EXPECT_EQ(CenterWindow(1001, 1001, 0, 0).left, 500);
}

}  // namespace
}  // namespace vane
