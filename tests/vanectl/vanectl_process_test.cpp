// The built vanectl as a script runs it: against 2.00, 1.90 and 1.7 virtual readers whose state
// files the test reads back, so every check is on what the reader ends up holding.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/linux/linux_system.h"
#include "settings/history.h"
#include "support/support.h"
#include "support/waiting_fifo.h"
#include "vanectl/config_file.h"
#include "virtualreader/firmware.h"
#include "virtualreader/virtual_reader.h"

extern char **environ;

namespace vane {
namespace {

using settings::ReaderFamily;

struct Outcome {
  int exit = -1;
  std::string out;
  std::string err;
};

std::string Slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<char *> Argv(std::vector<std::string> &args) {
  std::vector<char *> argv;
  for (std::string &a : args) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  return argv;
}

// Runs vanectl with args, its output caught in files; env entries are added to this process's.
Outcome Vanectl(const test::TempFolder &folder, std::vector<std::string> args,
                const std::vector<std::string> &env = {}) {
  // The binary's path goes in as argv[0], and posix_spawn also takes it as the program to start,
  // without searching PATH.
  args.insert(args.begin(), VANECTL_PATH);
  std::vector<char *> argv = Argv(args);
  // Copied so each entry has writable storage that lives until the spawn, since envp points into
  // these strings.
  std::vector<std::string> envText(env);
  std::vector<char *> envp;
  // Any VANE_VIRTUAL_READER inherited from the test's own environment is dropped, so only a test
  // that passes one in env points vanectl at a reader through it; every other inherited variable
  // passes through, with env's entries after them.
  for (char **e = environ; *e != nullptr; ++e) {
    if (std::string(*e).rfind("VANE_VIRTUAL_READER=", 0) != 0) {
      envp.push_back(*e);
    }
  }
  for (std::string &e : envText) {
    envp.push_back(e.data());
  }
  envp.push_back(nullptr);

  // Both files are truncated on each run, so a second call in the same folder replaces the first
  // call's output.
  const std::string outPath = folder.File("stdout");
  const std::string errPath = folder.File("stderr");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input is /dev/null, so vanectl never waits on input. Standard error is a plain file,
  // not a terminal, which the detect test relies on when it expects no progress line.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = 0;
  Outcome run;
  // If the spawn fails, the failure is recorded without stopping the test, and the Outcome keeps
  // exit -1 with empty output.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
    ADD_FAILURE() << "vanectl could not be started";
    posix_spawn_file_actions_destroy(&actions);
    return run;
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // Waits with no timeout, so a vanectl that never ends stalls the test.
  waitpid(pid, &status, 0);
  // A normal end gives its exit status. A signal gives 128 plus its number, e.g. 137 for signal 9.
  run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // The files are read only after waitpid, so they hold all the output the child wrote.
  run.out = Slurp(outPath);
  run.err = Slurp(errPath);
  return run;
}

// Used after the << of failed expectations, so a failure shows the exit code and both streams in
// full.
std::ostream &operator<<(std::ostream &os, const Outcome &r) {
  return os << "exit " << r.exit << "\n--- stdout\n" << r.out << "--- stderr\n" << r.err;
}

// Any text other than "1.7" or "1.90" maps to Fw200, e.g. "2.00".
ReaderFamily FamilyOf(const std::string &firmware) {
  return firmware == "1.7" ? ReaderFamily::Fw17
                           : (firmware == "1.90" ? ReaderFamily::Fw190 : ReaderFamily::Fw200);
}

// A virtual reader in a state file of a temporary folder, and vanectl run against it.
class ReaderRig {
 public:
  // folder_ is declared before state_, so the folder exists when state_ takes its path. The faults
  // text is stored in the state file, e.g. "ignore-program", "corrupt=68" or "drop-key=100".
  // EXPECT rather than ASSERT, since a constructor cannot return early.
  explicit ReaderRig(const std::string &firmware, const std::string &faults = "")
      : firmware_(firmware), state_(folder_.File("reader.txt")) {
    ReaderState s = FactoryReaderState(firmware);
    s.faults = faults;
    EXPECT_TRUE(SaveReaderState(state_, s));
  }

  Outcome operator()(std::vector<std::string> args) {
    // The reader options go before the caller's arguments, so they always precede the command.
    args.insert(args.begin(), {"--virtual", state_, "--virtual-time"});
    // The history goes to the test's folder, never to the home of whoever runs the tests.
    return Vanectl(folder_, std::move(args), {"XDG_DATA_HOME=" + folder_.File("data")});
  }
  // Matches the XDG_DATA_HOME that operator() sets: data/eepvane/history for 1.7,
  // data/magvane/history for the other firmwares.
  std::string HistoryFolder() const {
    return folder_.File(firmware_ == "1.7" ? "data/eepvane/history" : "data/magvane/history");
  }

  // Reparses the state file on each call, so it shows what the last vanectl run left there. Parse
  // messages go to a stream that is thrown away.
  std::vector<uint8_t> Memory() const {
    std::ostringstream err;
    return ParseReaderState(Slurp(state_), state_, err).memory;
  }
  std::string StateText() const { return Slurp(state_); }
  // Replaces only the memory and keeps the faults and the rest of the state. A failed save ends
  // this method, not the test.
  void SetMemory(const std::vector<uint8_t> &memory) {
    std::ostringstream err;
    ReaderState s = ParseReaderState(Slurp(state_), state_, err);
    s.memory = memory;
    ASSERT_TRUE(SaveReaderState(state_, s));
  }
  // 1.7 readers start from the factory EEPROM image, the other firmwares from the factory
  // configuration memory.
  std::vector<uint8_t> Factory() const {
    return firmware_ == "1.7" ? FactoryEeprom() : FactoryConfigMemory();
  }
  ReaderFamily Family() const { return FamilyOf(firmware_); }
  // Writes bytes as a configuration file of the family; returns its path.
  std::string WriteFile(const std::string &name, ReaderFamily family,
                        const std::vector<uint8_t> &bytes) {
    // The ofstream is a temporary that closes at the end of the statement, so the file is complete
    // before its path is returned.
    const std::string path = folder_.File(name);
    std::ofstream(path, std::ios::binary) << ctl::EncodeConfigFile(family, bytes);
    return path;
  }
  std::string File(const std::string &name) const { return folder_.File(name); }
  const test::TempFolder &Folder() const { return folder_; }

 private:
  test::TempFolder folder_;
  std::string firmware_;
  std::string state_;
};

// An edit of two settings of the family: language and output delay (magvane), output delay and
// buzzer (eepvane).
std::vector<uint8_t> Edited(ReaderFamily family, std::vector<uint8_t> bytes) {
  // Exactly two settings change, which is why the diff tests expect two lines. For the other
  // families, byte 68 becomes '2', shown later as FRANCE, and byte 40 becomes 0x25. The bytes must
  // be at least 69 long.
  if (family == ReaderFamily::Fw17) {
    bytes[40] = 5;
    bytes[2] ^= 0x80;
  } else {
    bytes[68] = '2';
    bytes[40] = 0x25;
  }
  return bytes;
}

// Counts newline characters, so a last line without '\n' is not counted.
size_t Lines(const std::string &text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The parameter is the firmware text: "2.00", "1.90" or "1.7".
class VanectlOnEachFamily : public ::testing::TestWithParam<std::string> {};

TEST_P(VanectlOnEachFamily, DetectPrintsTheFirmwareAndTheVersionText) {
  ReaderRig reader(GetParam());
  const Outcome r = reader({"detect"});
  ASSERT_EQ(r.exit, 0) << r;
  // The 1.7 version text is fixed here. For the other firmwares it is built from
  // FactoryVersionText.
  const std::string expected = GetParam() == "1.7"
                                   ? "1.7\tFirmware Version 1.7\n"
                                   : GetParam() + "\t" + FactoryVersionText(GetParam()) + "\n";
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.err, "") << "no progress line when standard error is no terminal";
}

// A full round: read, load, edit two settings, diff, program, check the history, diff again.
TEST_P(VanectlOnEachFamily, AReadFileEditedAndProgrammedIsWhatTheReaderHolds) {
  ReaderRig reader(GetParam());
  const std::string readPath = reader.File("read.cfg");
  ASSERT_EQ(reader({"read", "-o", readPath}).exit, 0);
  ctl::ConfigFile read;
  LinuxSystem system;
  // An empty string from LoadConfigFile means the file loaded.
  ASSERT_EQ(ctl::LoadConfigFile(system, readPath, read), "");
  ASSERT_EQ(read.Bytes(), reader.Factory()) << "read writes the program's own format";

  const std::vector<uint8_t> edited = Edited(reader.Family(), read.Bytes());
  const std::string editedPath = reader.WriteFile("edited.cfg", reader.Family(), edited);
  // Exit 1 with one line per changed setting: two here, from Edited.
  const Outcome before = reader({"diff", editedPath});
  EXPECT_EQ(before.exit, 1) << before;
  EXPECT_EQ(Lines(before.out), 2u) << before;

  const Outcome program = reader({"program", editedPath});
  ASSERT_EQ(program.exit, 0) << program;
  EXPECT_EQ(program.err, "");
  EXPECT_EQ(reader.Memory(), edited) << "byte for byte";

  // The history is read from the same folder vanectl wrote under the test's XDG_DATA_HOME.
  settings::History history(system, reader.HistoryFolder());
  const std::vector<settings::HistoryEntry> kept = history.List();
  ASSERT_EQ(kept.size(), 1u) << "the windows' history holds what the reader held before";
  std::vector<uint8_t> held;
  ASSERT_EQ(history.Load(kept[0], held), "");
  EXPECT_EQ(held, reader.Factory());

  // Once the reader holds the file, diff exits 0 and prints nothing.
  const Outcome after = reader({"diff", editedPath});
  EXPECT_EQ(after.exit, 0) << after;
  EXPECT_EQ(after.out, "");
}

TEST_P(VanectlOnEachFamily, ResetBringsBackTheReadersOwnDefaultsKeepingWhatItHeld) {
  ReaderRig reader(GetParam());
  const std::vector<uint8_t> edited = Edited(reader.Family(), reader.Factory());
  // The reader starts from edited bytes, so the history entry can be told apart from the factory
  // image.
  reader.SetMemory(edited);
  const Outcome r = reader({"reset"});
  ASSERT_EQ(r.exit, 0) << r;
  EXPECT_EQ(reader.Memory(), reader.Factory());

  LinuxSystem system;
  settings::History history(system, reader.HistoryFolder());
  const std::vector<settings::HistoryEntry> kept = history.List();
  ASSERT_EQ(kept.size(), 1u) << "a reset by mistake can be undone";
  std::vector<uint8_t> held;
  ASSERT_EQ(history.Load(kept[0], held), "");
  EXPECT_EQ(held, edited);
}

// A plain file where the history folder's parent should be makes that folder impossible to create,
// even for root.
TEST_P(VanectlOnEachFamily, WithoutAHistoryNothingIsSentUnlessTheUserSaysSo) {
  ReaderRig reader(GetParam());
  // The history's folder cannot be made: a file stands where it would go (as root, too).
  std::filesystem::create_directories(reader.File("data"));
  std::ofstream(
      reader.File(reader.Family() == ReaderFamily::Fw17 ? "data/eepvane" : "data/magvane"))
      << "in the way";
  const std::vector<uint8_t> edited = Edited(reader.Family(), reader.Factory());
  const std::string path = reader.WriteFile("edited.cfg", reader.Family(), edited);
  // The state file's exact text is kept to show that a refused command changes nothing in it.
  const std::string state = reader.StateText();
  // Both commands must exit 6 with a single stderr line that says nothing was sent and names the
  // folder under data/.
  for (const char *command : {"program", "reset"}) {
    std::vector<std::string> args = {command};
    if (std::string(command) == "program") {
      args.push_back(path);
    }
    const Outcome r = reader(args);
    EXPECT_EQ(r.exit, 6) << command << "\n" << r;
    EXPECT_EQ(Lines(r.err), 1u) << r;
    EXPECT_NE(r.err.find("nothing was sent"), std::string::npos) << r;
    EXPECT_NE(r.err.find(reader.File("data/")), std::string::npos) << "names the place\n" << r;
    EXPECT_EQ(reader.StateText(), state) << command << " left the reader alone";
  }
  // --no-history lets both commands go ahead: program writes the edit, and reset then restores the
  // factory bytes.
  const Outcome forced = reader({"program", path, "--no-history"});
  EXPECT_EQ(forced.exit, 0) << forced;
  EXPECT_EQ(reader.Memory(), edited);
  EXPECT_EQ(reader({"reset", "--no-history"}).exit, 0);
  EXPECT_EQ(reader.Memory(), reader.Factory());
}

TEST_P(VanectlOnEachFamily, AProgramTheReaderDropsExitsThreeNamingTheSettings) {
  // The ignore-program fault leaves the reader's memory at factory. The test expects exit 3 and
  // two stderr lines, including one that names a setting of Edited.
  ReaderRig reader(GetParam(), "ignore-program");
  const std::string path =
      reader.WriteFile("edited.cfg", reader.Family(), Edited(reader.Family(), reader.Factory()));
  const Outcome r = reader({"program", path});
  EXPECT_EQ(r.exit, 3) << r;
  EXPECT_EQ(Lines(r.err), 2u) << r;
  const std::string named = reader.Family() == ReaderFamily::Fw17 ? "Time Delay Of Key Storkes (ms)"
                                                                  : "Language Settings";
  EXPECT_NE(r.err.find(named), std::string::npos) << r;
  EXPECT_EQ(reader.Memory(), reader.Factory());
}

TEST_P(VanectlOnEachFamily, AMalformedOrForeignFileExitsTwoAndLeavesTheReaderAlone) {
  ReaderRig reader(GetParam());
  const std::string malformed = reader.File("malformed.cfg");
  // Three CRLF lines that are not a configuration file.
  std::ofstream(malformed) << "1\r\n2\r\nthree\r\n";
  const ReaderFamily other =
      reader.Family() == ReaderFamily::Fw17 ? ReaderFamily::Fw200 : ReaderFamily::Fw17;
  // A configuration of the other family, of that family's size, filled with 0x11.
  const std::string foreign =
      reader.WriteFile("foreign.cfg", other, std::vector<uint8_t>(ConfigurationSize(other), 0x11));
  const std::string state = reader.StateText();
  // Four runs: program and diff, on each file. Each must exit 2, name the file, print nothing to
  // stdout and leave the state text as it was.
  for (const std::string &file : {malformed, foreign}) {
    for (const char *command : {"program", "diff"}) {
      const Outcome r = reader({command, file});
      EXPECT_EQ(r.exit, 2) << command << " " << file << "\n" << r;
      EXPECT_NE(r.err.find(file), std::string::npos) << "the message names the file\n" << r;
      EXPECT_EQ(r.out, "");
    }
  }
  EXPECT_EQ(reader.StateText(), state);
}

// gtest names cannot hold dots, so "1.90" becomes "Firmware190".
INSTANTIATE_TEST_SUITE_P(Readers, VanectlOnEachFamily, ::testing::Values("2.00", "1.90", "1.7"),
                         [](const auto &info) {
                           std::string name = "Firmware" + info.param;
                           name.erase(std::remove(name.begin(), name.end(), '.'), name.end());
                           return name;
                         });

TEST(Vanectl, ACorruptingReaderFailsVerificationWithTheOneSetting) {
  // With the corrupt=68 fault, program exits 3 with one stderr line naming Language Settings, the
  // setting Edited puts in byte 68. With --no-verify the same program exits 0.
  ReaderRig reader("2.00", "corrupt=68");
  const std::string path = reader.WriteFile("edited.cfg", ReaderFamily::Fw200,
                                            Edited(ReaderFamily::Fw200, reader.Factory()));
  const Outcome r = reader({"program", path});
  EXPECT_EQ(r.exit, 3) << r;
  EXPECT_EQ(Lines(r.err), 1u) << r;
  EXPECT_NE(r.err.find("Language Settings"), std::string::npos) << r;
  EXPECT_EQ(reader({"program", path, "--no-verify"}).exit, 0) << "nothing read back, nothing known";
}

// One failing invocation: the firmware and faults for the rig, the arguments after the reader
// options, and the expected exit code.
struct FailureCase {
  const char *name;
  const char *firmware;
  const char *faults;
  std::vector<std::string> args;
  int exit;
};

class VanectlFailures : public ::testing::TestWithParam<FailureCase> {};

// Each failure prints nothing to stdout, and its stderr starts with "vanectl: ".
TEST_P(VanectlFailures, ExitWithTheirCodeAndOneLineSaysWhy) {
  ReaderRig reader(GetParam().firmware, GetParam().faults);
  const Outcome r = reader(GetParam().args);
  EXPECT_EQ(r.exit, GetParam().exit) << r;
  EXPECT_EQ(r.out, "");
  EXPECT_GE(Lines(r.err), 1u) << r;
  EXPECT_EQ(r.err.rfind("vanectl: ", 0), 0u) << r;
}

// Usage errors exit 2. The no-driver and silent faults exit 4. drop-key=100 during a read or a
// reset exits 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, VanectlFailures,
    ::testing::Values(FailureCase{"NoCommand", "2.00", "", {}, 2},
                      FailureCase{"UnknownCommand", "2.00", "", {"frobnicate"}, 2},
                      FailureCase{"UnknownOption", "2.00", "", {"detect", "--bogus"}, 2},
                      FailureCase{"ProgramWithoutFile", "2.00", "", {"program"}, 2},
                      FailureCase{"OptionOfAnotherCommand", "2.00", "", {"detect", "--json"}, 2},
                      FailureCase{"MissingFile", "2.00", "", {"diff", "/nonexistent/x.dat"}, 2},
                      FailureCase{"NoPortDriver", "2.00", "no-driver", {"detect"}, 4},
                      FailureCase{"SilentReader", "2.00", "silent", {"read"}, 4},
                      FailureCase{"ReaderStopsAnsweringARead", "2.00", "drop-key=100", {"read"}, 5},
                      FailureCase{
                          "ReaderStopsAnsweringAReset", "1.90", "drop-key=100", {"reset"}, 5}),
    [](const auto &info) { return std::string(info.param.name); });

// No rig and no --virtual, and Vanectl drops any inherited VANE_VIRTUAL_READER, so the --keyboard
// path is used. The path does not exist, so vanectl must exit 4 and name it.
TEST(Vanectl, TheHardwarePathWithoutItsKeyboardExitsFour) {
  test::TempFolder folder;
  const Outcome r = Vanectl(folder, {"detect", "--keyboard", folder.File("no-such-device")});
  EXPECT_EQ(r.exit, 4) << r;
  EXPECT_NE(r.err.find("no-such-device"), std::string::npos) << r;
}

TEST(Vanectl, AFifoForAFileIsRefusedAtOnceNamingIt) {
  test::TempFolder folder;
  // The fifo sits where a configuration file would be. Both show and swipe must exit 2 naming it,
  // and afterwards the fifo helper must not report itself unblocked.
  test::WaitingFifo fifo(folder.File("settings.cfg"));
  for (const std::vector<std::string> &args : {std::vector<std::string>{"show", fifo.path()},
                                               std::vector<std::string>{"swipe", fifo.path()}}) {
    const Outcome r = Vanectl(folder, args);
    EXPECT_EQ(r.exit, 2) << r;
    EXPECT_NE(r.err.find("cannot be read"), std::string::npos) << r;
    EXPECT_NE(r.err.find(fifo.path()), std::string::npos) << r;
  }
  EXPECT_FALSE(fifo.Unblocked()) << "vanectl waited for a writer";
}

TEST(Vanectl, HelpNamesEveryCommandAndExitCode) {
  test::TempFolder folder;
  const Outcome r = Vanectl(folder, {"--help"});
  ASSERT_EQ(r.exit, 0);
  // Commands, options, exit codes 0 to 6 (each with two spaces on both sides) and the texts "0x60"
  // and "i8042" must all appear in the help.
  for (const char *word : {"detect", "read", "show", "program", "diff", "reset", "--no-verify",
                           "--json", "--no-history", "  0  ", "  1  ", "  2  ", "  3  ", "  4  ",
                           "  5  ", "  6  ", "0x60", "i8042"}) {
    EXPECT_NE(r.out.find(word), std::string::npos) << word;
  }
  const Outcome program = Vanectl(folder, {"program", "--help"});
  EXPECT_EQ(program.exit, 0);
  // A command's --help starts with that command's own usage line.
  EXPECT_EQ(program.out.rfind("Usage: vanectl program FILE", 0), 0u) << program;
}

TEST(Vanectl, ShowListsAFileByGroupAndAsJson) {
  ReaderRig reader("2.00");
  const std::string path = reader.WriteFile("edited.cfg", ReaderFamily::Fw200,
                                            Edited(ReaderFamily::Fw200, reader.Factory()));
  // show reads only the file and takes no reader options, so Vanectl is called directly.
  const Outcome text = Vanectl(reader.Folder(), {"show", path});
  ASSERT_EQ(text.exit, 0) << text;
  EXPECT_NE(text.out.find("[Msr Setting]\nLanguage Settings: FRANCE\n"), std::string::npos) << text;
  const Outcome json = Vanectl(reader.Folder(), {"show", path, "--json"});
  ASSERT_EQ(json.exit, 0) << json;
  // Stored byte 50 is the '2' that Edited writes at offset 68, listed with mask 255.
  EXPECT_NE(json.out.find("{\"group\":\"Msr Setting\",\"setting\":\"Language Settings\","
                          "\"value\":\"FRANCE\",\"bytes\":[68],\"mask\":255,\"stored\":[50]}"),
            std::string::npos)
      << json;
}

// The reader is named only through the environment, with no --virtual-time, so the state file's
// path reaches vanectl through env.
TEST(Vanectl, RunsInRealTimeOnTheReaderNamedByTheEnvironment) {
  test::TempFolder folder;
  const std::string state = folder.File("reader.txt");
  ASSERT_TRUE(SaveReaderState(state, FactoryReaderState("2.00")));
  const Outcome r = Vanectl(folder, {"detect"}, {"VANE_VIRTUAL_READER=" + state});
  ASSERT_EQ(r.exit, 0) << r;
  EXPECT_EQ(r.out.rfind("2.00\t", 0), 0u) << r;
}

// Only stderr is the pty's slave side; stdout stays the test process's own. The child closes the
// master side.
TEST(Vanectl, ShowsProgressOnATerminalOnlyAndNotWithQuiet) {
  ReaderRig reader("2.00");
  auto onTerminal = [&](std::vector<std::string> extra) {
    int master = -1;
    int slave = -1;
    EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    std::vector<std::string> args = {VANECTL_PATH,        "--virtual", reader.File("reader.txt"),
                                     "--virtual-time",    "read",      "-o",
                                     reader.File("r.cfg")};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char *> argv = Argv(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, slave, 2);
    posix_spawn_file_actions_addclose(&actions, master);
    pid_t pid = 0;
    // The whole environment is passed here, unfiltered.
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its slave descriptor, so reading the master ends once the child has
    // exited.
    close(slave);
    std::string seen;
    char buf[4096];
    ssize_t got = 0;
    // Reads until read returns 0 or an error, which happens after the child's end closes the last
    // slave descriptor.
    while ((got = read(master, buf, sizeof buf)) > 0) {
      seen.append(buf, static_cast<size_t>(got));
    }
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return seen;
  };
  const std::string shown = onTerminal({});
  // Progress counts as seen on the terminal for a 2.00 read: 10 bytes sent and 256 keys caught.
  EXPECT_NE(shown.find("bytes sent 10 of 10"), std::string::npos) << shown;
  EXPECT_NE(shown.find("keys caught 256 of 256"), std::string::npos) << shown;
  // With --quiet, the terminal gets nothing at all.
  EXPECT_EQ(onTerminal({"--quiet"}), "");
}

TEST(Vanectl, SwipeOfAFileShowsWhatAHostWithItsOwnLayoutReceives) {
  ReaderRig reader("2.00");
  std::vector<uint8_t> german = reader.Factory();
  // Byte 68 set to '3' is shown as GERMANY by swipe.
  german[68] = '3';  // GERMANY
  const std::string path = reader.WriteFile("german.cfg", ReaderFamily::Fw200, german);
  const Outcome r = Vanectl(
      reader.Folder(), {"swipe", path, "--track1", "ZY", "--track2", "1", "--host-layout", "us"});
  ASSERT_EQ(r.exit, 0) << r;
  EXPECT_EQ(r.out.rfind("Firmware: 2.00\nReader language: GERMANY\nHost layout: us\n"
                        "Host receives: %YZ_<1_{CR}\n"
                        "Changed (the reader sends -> the host receives): Z -> Y; Y -> Z;",
                        0),
            0u)
      << r;
  EXPECT_NE(r.out.find("\nTrack 1 data\t35\tMake\tY\treader means Z\n"), std::string::npos) << r;
  const Outcome same = Vanectl(
      reader.Folder(), {"swipe", path, "--track1", "ZY", "--track2", "1", "--host-layout", "de"});
  EXPECT_NE(same.out.find("Host receives: %ZY?;1?{CR}\nKey codes:"), std::string::npos) << same;
}

TEST(Vanectl, SwipeOfTheReaderTakesItsSettings) {
  ReaderRig reader17("1.7");
  // With no file, swipe takes the settings from the reader given by the rig's options.
  const Outcome r = reader17({"swipe", "--track2", "12", "--host-layout", "us"});
  ASSERT_EQ(r.exit, 0) << r;
  EXPECT_NE(r.out.find("Firmware: 1.7\nReader language: US\nHost layout: us\n"
                       "Host receives: ;12?\n"),
            std::string::npos)
      << r;
  ReaderRig reader200("2.00");
  // An unreadable track 2 gives an empty host line, zero key codes and a note.
  const Outcome spoiled = reader200({"swipe", "--unreadable", "2", "--host-layout", "us"});
  ASSERT_EQ(spoiled.exit, 0) << spoiled;
  EXPECT_NE(spoiled.out.find("Host receives: \nKey codes: 0, output time 0 ms at 0 ms a code\n"
                             "Note: Track 2 is unreadable: the reader sends nothing for the "
                             "swipe.\n"),
            std::string::npos)
      << spoiled;
}

// The args may hold the word "FILE", which the test replaces with the path of a factory
// configuration.
struct SwipeUsageCase {
  const char *name;
  std::vector<std::string> args;
  const char *message;
};
class SwipeUsage : public ::testing::TestWithParam<SwipeUsageCase> {};

TEST_P(SwipeUsage, ExitsTwoWithAMessage) {
  ReaderRig reader("2.00");
  const std::string path = reader.WriteFile("c.cfg", ReaderFamily::Fw200, reader.Factory());
  std::vector<std::string> args = GetParam().args;
  for (std::string &a : args) {
    // Every argument that is exactly "FILE" becomes the path. Any other argument is kept as it is.
    a = a == "FILE" ? path : a;
  }
  // Run without reader options: each case must exit 2, print nothing to stdout and have stderr
  // contain the message.
  const Outcome r = Vanectl(reader.Folder(), args);
  EXPECT_EQ(r.exit, 2) << r;
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r;
  EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Vanectl, SwipeUsage,
    ::testing::Values(
        SwipeUsageCase{"UnknownHostLayout",
                       {"swipe", "FILE", "--host-layout", "nowhere"},
                       "no layout \"nowhere\""},
        SwipeUsageCase{
            "TrackNumberOutOfRange", {"swipe", "FILE", "--unreadable", "4"}, "1, 2 or 3"},
        SwipeUsageCase{"TrackWithoutData", {"swipe", "FILE", "--track1"}, "needs the track's data"},
        SwipeUsageCase{
            "CardOptionsBelongToSwipe", {"show", "FILE", "--track1", "A"}, "belong to swipe"}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vane
