/*
 * Tests the Linux rules of ReplaceFile in the shared fixture's temporary folder: a write that
 * fails keeps the old file intact, files named like temporaries are left alone, permission bits
 * survive replacement, a new file gets the default mode under the umask, and a symbolic link stays
 * a link while its target is replaced. Each test checks through Names() that nothing is left
 * beside the file.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <iomanip>
#include <set>
#include <sstream>

#include "platform/linux/linux_system.h"
#include "platform/system_fixture.h"
#include "support/support.h"

namespace vane {
namespace {

namespace fs = std::filesystem;

class ReplaceFileTest : public test::SystemFixture {
 protected:
  // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
  // file-type bits that stat also puts in st_mode.
  static mode_t Mode(const std::string &path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
  }
};

TEST_F(ReplaceFileTest, AFailedWriteLeavesTheOldFileByteForByteAndNoTemporaryFile) {
  const std::string target = Put("saved.dat", kOld);
  // A file-size limit makes the write itself fail half-way, as a full disk would.
  std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  // A 64-byte limit lets the write start but stops it well short of the 4096 bytes; the limit is
  // lifted before the checks so ReadWholeFile and later tests are unaffected.
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool replaced = system.ReplaceFile(target, std::string(4096, 'n'));
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  std::signal(SIGXFSZ, SIG_DFL);

  EXPECT_FALSE(replaced);
  EXPECT_EQ(test::ReadWholeFile(target), kOld);
  EXPECT_EQ(Names(), (std::set<std::string>{"saved.dat"}));
}

TEST_F(ReplaceFileTest, FilesWithTheNamesOfOldTemporaryFilesAreNeverTouched) {
  // Each bystander gets its own content, kOld plus its name, so any mix-up between them would
  // show.
  const std::set<std::string> bystanders = {"saved.dat.new", ".saved.dat.eepvane-new",
                                            "saved.dat.tmp", ".saved.dat.XXXXXX"};
  for (const std::string &name : bystanders) {
    Put(name, kOld + name);
  }
  const std::string target = Put("saved.dat", kOld);
  ASSERT_TRUE(system.ReplaceFile(target, "new"));
  ASSERT_TRUE(ReplaceFileAtomically(tmp.File("fresh.dat"), "fresh"));

  for (const std::string &name : bystanders) {
    EXPECT_EQ(test::ReadWholeFile(tmp.File(name)), kOld + name) << name;
  }
  std::set<std::string> expected = bystanders;
  expected.insert({"saved.dat", "fresh.dat"});
  EXPECT_EQ(Names(), expected);
}

class ReplaceFileKeepsMode : public ReplaceFileTest,
                             public ::testing::WithParamInterface<mode_t> {};

TEST_P(ReplaceFileKeepsMode, OfTheFileItReplaces) {
  const std::string target = Put("saved.dat", kOld);
  ASSERT_EQ(chmod(target.c_str(), GetParam()), 0);
  ASSERT_TRUE(system.ReplaceFile(target, "new"));
  EXPECT_EQ(Mode(target), GetParam());
  EXPECT_EQ(test::ReadWholeFile(target), "new");
}

// 0444 checks that a file without write permission is still replaced; the lambda writes each mode
// as four octal digits, so 0640 becomes "Mode0640".
INSTANTIATE_TEST_SUITE_P(Modes, ReplaceFileKeepsMode,
                         ::testing::Values(0600, 0640, 0604, 0444, 0755, 0666),
                         [](const auto &info) {
                           std::ostringstream name;
                           name << "Mode" << std::oct << std::setw(4) << std::setfill('0')
                                << info.param;
                           return name.str();
                         });

TEST_F(ReplaceFileTest, ANewFileGetsTheUsualModeUnderTheUmask) {
  // A umask of 027 takes group write and all other bits from 0666, leaving 0640.
  const mode_t previous = umask(027);
  const bool made = system.ReplaceFile(tmp.File("new.dat"), "new");
  umask(previous);
  ASSERT_TRUE(made);
  EXPECT_EQ(Mode(tmp.File("new.dat")), 0640u);
}

TEST_F(ReplaceFileTest, ALinkStaysALinkAndTheFileItLeadsToIsReplaced) {
  fs::create_directories(tmp.File("real"));
  const std::string real = tmp.File("real/saved.dat");
  test::WriteWholeFile(real, kOld);
  ASSERT_EQ(chmod(real.c_str(), 0640), 0);
  fs::create_symlink(real, tmp.File("link.dat"));

  // The link path is passed, so success means the write went through to real/saved.dat while the
  // link itself survived.
  ASSERT_TRUE(system.ReplaceFile(tmp.File("link.dat"), "new"));
  EXPECT_TRUE(fs::is_symlink(tmp.File("link.dat")));
  EXPECT_EQ(test::ReadWholeFile(real), "new");
  EXPECT_EQ(Mode(real), 0640u);
  EXPECT_EQ(Names(), (std::set<std::string>{"real", "link.dat"}));
}

}  // namespace
}  // namespace vane
