/*
 * Tests the Linux back-end's system services: kernel release parsing, the version it reports, path
 * joining, copying and existence checks on bare names, starting programs, refusing paths that are
 * not regular files, and a hardware port that was never opened. The InFolder fixture moves the
 * process's current directory into a temporary folder for each test and moves it back afterwards,
 * so bare names resolve inside that folder. The FIFO tests check through the fifo's Unblocked flag
 * that no read of it waited for a writer.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "eepvane/model/settings_file.h"
#include "magvane/model/config_files.h"
#include "platform/linux/hardware_port.h"
#include "platform/linux/linux_system.h"
#include "support/support.h"
#include "support/waiting_fifo.h"

namespace vane {
namespace {

namespace fs = std::filesystem;

// One parameter row: the test's display name, the release string, and the major and minor numbers
// expected from it.
struct ReleaseCase {
  const char *name;
  const char *release;
  uint32_t major;
  uint32_t minor;
};

class ParseReleaseReads : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(ParseReleaseReads, TheLeadingNumbers) {
  // Both outputs start at 99, so a case that expects 0 proves ParseRelease wrote the zero rather
  // than leaving the output as it was.
  uint32_t major = 99;
  uint32_t minor = 99;
  ParseRelease(GetParam().release, major, minor);
  EXPECT_EQ(major, GetParam().major);
  EXPECT_EQ(minor, GetParam().minor);
}

// Only leading digits count: "10.rc1" gives 10 and 0 because the minor part starts with no digit,
// and "" or "generic" give 0 and 0; the lambda names each instance after its row's name field.
INSTANTIATE_TEST_SUITE_P(
    Releases, ParseReleaseReads,
    ::testing::Values(ReleaseCase{"WithPatchAndFlavour", "6.1.0-18-amd64", 6, 1},
                      ReleaseCase{"MajorAndMinor", "5.15", 5, 15},
                      ReleaseCase{"MajorOnly", "4", 4, 0},
                      ReleaseCase{"MinorNoNumber", "10.rc1", 10, 0}, ReleaseCase{"Empty", "", 0, 0},
                      ReleaseCase{"NoNumberAtAll", "generic", 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LinuxSystem, NamesItselfAsAPosixSystem) {
  LinuxSystem system;
  OsVersionRaw v = system.GetVersion();
  ASSERT_TRUE(v.ok);
  EXPECT_EQ(v.platformId, kPlatformPosix);
  // rfind with position 0 can only match at the start, so this checks that selfName begins with
  // "Linux ".
  EXPECT_EQ(v.selfName.rfind("Linux ", 0), 0u) << v.selfName;
  uint32_t major = 0;
  uint32_t minor = 0;
  // substr(6) skips the six characters of "Linux ", so the release text must parse to the same
  // numbers GetVersion reported.
  ParseRelease(v.selfName.substr(6), major, minor);
  EXPECT_EQ(v.major, major);
  EXPECT_EQ(v.minor, minor);
  EXPECT_GT(v.major, 0u);
}

TEST(LinuxSystem, PathsJoinWithOneSlash) {
  LinuxSystem system;
  const std::string dir = system.SystemDirectory();
  // A slash is added only when the folder does not already end with one, and an empty folder
  // yields the name alone.
  EXPECT_EQ(system.JoinPath(dir, "winio.vxd"), dir + "/winio.vxd");
  EXPECT_EQ(system.JoinPath("/a/", "b"), "/a/b");
  EXPECT_EQ(system.JoinPath("", "b"), "b");
}

class InFolder : public ::testing::Test {
 protected:
  // The body runs after every member is built, so tmp exists before the directory changes; the
  // destructor restores the old directory before tmp is destroyed, so the folder is never removed
  // while it is the current directory.
  InFolder() : previous(fs::current_path()) { fs::current_path(tmp.path()); }
  ~InFolder() override { fs::current_path(previous); }

  test::TempFolder tmp;
  fs::path previous;
  LinuxSystem system;
};

TEST_F(InFolder, BareNamesMeanTheCurrentDirectory) {
  test::WriteWholeFile(tmp.File("source"), "data");
  // The bare target name lands in tmp only because the fixture made tmp the current directory.
  EXPECT_TRUE(system.CopyFileOver(tmp.File("source"), "winio3.dll"));
  EXPECT_EQ(test::ReadWholeFile(tmp.File("winio3.dll")), "data");
  EXPECT_TRUE(system.FileExists("winio3.dll"));
  EXPECT_EQ(system.CurrentDirectory(), fs::current_path().string());
}

TEST_F(InFolder, StartProgramRefusesWhatCannotRun) {
  test::WriteWholeFile(tmp.File("plain"), "#!/bin/sh\n");
  EXPECT_FALSE(system.StartProgram(tmp.File("plain")));  // not executable
  // No search of the PATH: a bare name is a file in the current directory or nothing.
  EXPECT_FALSE(system.StartProgram("true"));
}

TEST_F(InFolder, StartedProgramIsLeftNoChildToReap) {
  test::WriteWholeFile(tmp.File("run"), "#!/bin/sh\nexit 0\n");
  ASSERT_EQ(chmod(tmp.File("run").c_str(), 0755), 0);
  ASSERT_TRUE(system.StartProgram(tmp.File("run")));
  // The program belongs to init now: this process has no child left behind.
  errno = 0;
  // With WNOHANG, waitpid returns -1 with ECHILD only when the process has no children at all; a
  // child still running or not yet reaped would give 0 or its pid.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(InFolder, AFifoDeviceOrFolderIsRefusedAtOnceAndOnlyAFileIsRead) {
  test::WaitingFifo fifo(tmp.File("pipe.DAT"));
  fs::create_directories(tmp.File("folder"));
  // A FIFO, a character device and a folder: each must give Failed without opening for data and
  // without touching content.
  for (const std::string &path : {fifo.path(), std::string("/dev/null"), tmp.File("folder")}) {
    std::string content = "untouched";
    uint64_t size = 0;
    EXPECT_EQ(system.ReadFileUpTo(path, 4096, content, size), ReadOutcome::Failed) << path;
    EXPECT_EQ(content, "untouched") << path;
  }
  EXPECT_FALSE(fifo.Unblocked()) << "the open waited for a writer";
  test::WriteWholeFile(tmp.File("plain"), "data");
  std::string content;
  EXPECT_TRUE(system.ReadFile(tmp.File("plain"), content));
  EXPECT_EQ(content, "data");
}

TEST_F(InFolder, BothProgramsOpenPathsRefuseAFifoNamingIt) {
  test::WaitingFifo fifo(tmp.File("settings.DAT"));
  magvane::ImageCells cells{};
  const std::string magvaneError = magvane::LoadImageText(system, fifo.path(), cells);
  EXPECT_NE(magvaneError.find("cannot be read"), std::string::npos) << magvaneError;
  EXPECT_NE(magvaneError.find(fifo.path()), std::string::npos) << magvaneError;
  eepvane::Image image{};
  const std::string eepvaneError = eepvane::LoadSettingsFile(system, fifo.path(), image);
  EXPECT_EQ(eepvaneError, "Can't read the file " + fifo.path() + ". Nothing was loaded.");
  EXPECT_FALSE(fifo.Unblocked());
}

TEST(HardwarePort, ClosedLibraryReachesNoPort) {
  HardwarePort port;
  uint32_t value = 0x5A;
  // Neither the write nor the read reaches a port on a library never opened, and value keeps 0x5A,
  // showing the failed read wrote nothing.
  EXPECT_FALSE(port.SetPortVal(kKbdDataPort, 0xE7, 1));
  EXPECT_FALSE(port.GetPortVal(kKbdStatusPort, value, 1));
  EXPECT_EQ(value, 0x5Au);
  port.ShutdownWinIo();  // closing a closed library is harmless
  EXPECT_FALSE(port.IsOpen());
}

}  // namespace
}  // namespace vane
