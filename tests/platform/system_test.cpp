// The system services every back-end owes the programs, run against the back-end of the machine
// the suite is built for; what only one back-end does is tested beside it (linux/, win32/).

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "system_fixture.h"

namespace vane {
namespace {

namespace fs = std::filesystem;

class SystemTest : public test::SystemFixture {};

TEST_F(SystemTest, SystemDirectoryIsAFolderWithoutTrailingSeparator) {
  const std::string dir = system.SystemDirectory();
  ASSERT_FALSE(dir.empty());
  // Neither kind of separator may end the folder, so JoinPath can always add exactly one.
  EXPECT_NE(dir.back(), '/');
  EXPECT_NE(dir.back(), '\\');
  EXPECT_TRUE(fs::is_directory(test::FsPath(dir))) << dir;
  // An empty folder joins to the bare name on every back-end.
  EXPECT_EQ(system.JoinPath("", "winio.sys"), "winio.sys");
}

TEST_F(SystemTest, FileExistsOnlyForExactlyThatFile) {
  Put("winio.dll", "x");
  fs::create_directories(tmp.File("folder"));
  EXPECT_TRUE(system.FileExists(tmp.File("winio.dll")));
  EXPECT_FALSE(system.FileExists(tmp.File("winio.sys")));
  // FileExists holds only for a regular file: the temporary folder, a subfolder, a wildcard
  // pattern and the empty path all give false.
  EXPECT_FALSE(system.FileExists(tmp.path()));
  EXPECT_FALSE(system.FileExists(tmp.File("folder")));
  // The wildcards are taken literally: "winio.*" would match winio.dll if it were expanded.
  EXPECT_FALSE(system.FileExists(tmp.File("winio.*")));
  EXPECT_FALSE(system.FileExists(tmp.File("wini?.dll")));
  EXPECT_FALSE(system.FileExists(""));
}

TEST_F(SystemTest, CopyFileOverReplacesTheWholeTargetAndFailsWithoutSource) {
  const std::string source = Put("winiodll3", kOld);
  const std::string target = Put("winio3.dll", "a much longer old content");
  // The target's longer old text must be wholly replaced, with no leftover tail after kOld.
  EXPECT_TRUE(system.CopyFileOver(source, target));
  EXPECT_EQ(test::ReadWholeFile(target), kOld);
  // A copy from a missing source fails, leaves an existing target as it was, and creates no new
  // target.
  EXPECT_FALSE(system.CopyFileOver(tmp.File("missing"), target));
  EXPECT_EQ(test::ReadWholeFile(target), kOld);
  EXPECT_FALSE(system.CopyFileOver(tmp.File("missing"), tmp.File("copy")));
  EXPECT_FALSE(system.FileExists(tmp.File("copy")));
}

TEST_F(SystemTest, ReplaceFileWritesNewAndExistingFilesLeavingNothingBeside) {
  const std::string fresh = tmp.File("new.dat");
  // kOld holds a zero byte, a CR and 0xFF, so its content must come back exactly as written.
  ASSERT_TRUE(system.ReplaceFile(fresh, kOld));
  EXPECT_EQ(test::ReadWholeFile(fresh), kOld);
  const std::string old = Put("old.dat", kOld + kOld);
  // Replacing with shorter text truncates the file, and replacing with an empty string leaves it
  // empty.
  ASSERT_TRUE(system.ReplaceFile(old, "short"));
  EXPECT_EQ(test::ReadWholeFile(old), "short");
  std::string content = "untouched";
  ASSERT_TRUE(system.ReadFile(old, content));
  EXPECT_EQ(content, "short");
  ASSERT_TRUE(system.ReplaceFile(old, ""));
  EXPECT_EQ(test::ReadWholeFile(old), "");
  // Only the two written files remain: no temporary file is left beside them.
  EXPECT_EQ(Names(), (std::set<std::string>{"new.dat", "old.dat"}));
}

TEST_F(SystemTest, WhatIsNoFileIsNeitherReplacedNorRead) {
  fs::create_directories(tmp.File("folder.dat/inside"));
  // A folder target is refused and its contents are kept; a missing parent folder and an empty
  // path are refused too, and nothing new appears.
  EXPECT_FALSE(system.ReplaceFile(tmp.File("folder.dat"), "new"));
  EXPECT_TRUE(fs::is_directory(tmp.File("folder.dat/inside")));
  EXPECT_FALSE(system.ReplaceFile(system.JoinPath(tmp.File("no such folder"), "x.dat"), "new"));
  EXPECT_FALSE(system.ReplaceFile("", "new"));
  EXPECT_EQ(Names(), (std::set<std::string>{"folder.dat"}));

  std::string content = "untouched";
  EXPECT_FALSE(system.ReadFile(tmp.File("folder.dat"), content));
  EXPECT_FALSE(system.ReadFile(tmp.File("missing.dat"), content));
  EXPECT_EQ(content, "untouched");
}

TEST_F(SystemTest, ABoundedReadTakesAFileUpToTheLimitAndRefusesALargerOneUnread) {
  const std::string file = Put("sized.dat", std::string(100, 'x'));
  std::string content = "untouched";
  uint64_t size = 0;
  // The limit is inclusive: with 100 bytes a limit of 99 gives TooLarge with the true size
  // reported and content unchanged, and a limit of 100 reads the file.
  EXPECT_EQ(system.ReadFileUpTo(file, 99, content, size), ReadOutcome::TooLarge);
  EXPECT_EQ(size, 100u);
  EXPECT_EQ(content, "untouched");
  EXPECT_EQ(system.ReadFileUpTo(file, 100, content, size), ReadOutcome::Read);
  EXPECT_EQ(content, std::string(100, 'x'));

  content = "untouched";
  // The file is grown to 50,000,000 bytes; TooLarge still reports that exact size, and content
  // stays unchanged.
  fs::resize_file(test::FsPath(file), 50'000'000);
  EXPECT_EQ(system.ReadFileUpTo(file, 4, content, size), ReadOutcome::TooLarge);
  EXPECT_EQ(size, 50'000'000u);
  EXPECT_EQ(content, "untouched");
  // A missing file and a folder both give Failed, not TooLarge, and neither changes content.
  EXPECT_EQ(system.ReadFileUpTo(tmp.File("missing.dat"), 4, content, size), ReadOutcome::Failed);
  EXPECT_EQ(system.ReadFileUpTo(tmp.path(), 4, content, size), ReadOutcome::Failed);
  EXPECT_EQ(content, "untouched");
}

TEST_F(SystemTest, AMissingProgramDoesNotStart) {
  // Neither missing file starts, whatever its extension.
  EXPECT_FALSE(system.StartProgram(tmp.File("eepvane.exe")));
  EXPECT_FALSE(system.StartProgram(tmp.File("missing")));
}

TEST_F(SystemTest, AMissingRegistryKeyReadsNothing) {
  std::string text = "untouched";
  // A missing key returns false and leaves the output text as it was.
  EXPECT_FALSE(system.ReadMachineRegistry("SOFTWARE\\VaneTest\\NoSuchKey", "PATH", text));
  EXPECT_EQ(text, "untouched");
}

}  // namespace
}  // namespace vane
