#include "vanectl/vanectl.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/text.h"
#include "platform/linux/linux_system.h"
#include "settings/history.h"
#include "settings/swipe_preview.h"
#include "vanectl/cli_dialogs.h"
#include "vanectl/cli_runtime.h"
#include "vanectl/config_file.h"
#include "vanectl/history_folder.h"
#include "vanectl/progress.h"
#include "vanectl/reader_session.h"

namespace vane::ctl {

namespace {

using settings::ReaderFamily;

constexpr const char *kUsage =
    "Usage: vanectl [OPTIONS] COMMAND [ARGS]\n"
    "\n"
    "Configures the magnetic stripe reader of a POS keyboard: firmware 2.00 and 1.90 readers\n"
    "(magvane's configuration files) and 1.7 readers (eepvane's settings files).\n"
    "\n"
    "Commands:\n"
    "  detect               print the reader's firmware and the version text it answers\n"
    "  read [-o FILE]       read the configuration into FILE (the program's own format), or\n"
    "                       list it on standard output\n"
    "  show [FILE] [--json] list the settings of FILE, or of the reader\n"
    "  program FILE [--no-verify] [--no-history]\n"
    "                       program FILE into the reader, keep what it held in the history,\n"
    "                       then read it back and compare\n"
    "  diff FILE            list the settings that differ between the reader and FILE\n"
    "  reset [--no-history] keep what the reader holds in the history, set the reader's own\n"
    "                       defaults and read them back\n"
    "  swipe [FILE] [--track1 DATA] [--track2 DATA] [--track3 DATA] [--unreadable N]\n"
    "        [--host-layout LAYOUT]\n"
    "                       print what a host receives when a card is swiped through the\n"
    "                       reader with the settings of FILE, or of the reader\n"
    "\n"
    "Options:\n"
    "  --virtual FILE       use the virtual reader whose state FILE holds (as does the\n"
    "                       environment variable VANE_VIRTUAL_READER)\n"
    "  --virtual-time       run the virtual reader in simulated time (for tests)\n"
    "  --keyboard DEVICE    the evdev device of the keyboard the reader types on (default: the\n"
    "                       \"AT Translated Set 2 keyboard\")\n"
    "  -q, --quiet          no progress line\n"
    "  -h, --help           this text; 'vanectl COMMAND --help' describes one command\n"
    "\n"
    "Exit codes:\n"
    "  0  done (and verified)\n"
    "  1  diff found differences\n"
    "  2  bad usage, or a file that is no configuration of the reader's family (nothing was\n"
    "     sent to the reader), or an output file that cannot be written\n"
    "  3  programmed, but the reader holds other settings (listed on standard error)\n"
    "  4  no reader, or no access to the ports or the keyboard\n"
    "  5  the reader stopped answering\n"
    "  6  the reader's configuration could not be kept in the history; nothing was sent\n"
    "     (--no-history programs or resets without keeping it)\n"
    "\n"
    "The hardware path needs root, or CAP_SYS_RAWIO for the ports and membership in the input\n"
    "group for the keyboard. Installed from the package, vanectl leaves the ports and the\n"
    "keyboard to its helper vane-kbc-helper, which members of the group vane may run. The\n"
    "helper writes bytes to the keyboard (port 0x60), reads the controller's status (0x64) and\n"
    "the interrupt mask (0x21), and switches only the keyboard's interrupt in that mask; it\n"
    "opens only the keyboard on the PC keyboard controller (bus i8042) and gives it back by\n"
    "itself when a capture lasts longer than 75 seconds.\n";

const std::map<std::string, std::string> kCommandHelp = {
    {"detect",
     "Usage: vanectl detect\n"
     "\n"
     "Connects as magvane's launcher does and prints the reader's firmware (2.00, 1.90 or 1.7),\n"
     "a tab and the version text the reader answers. A reader that does not answer the\n"
     "detection is a 1.7 reader when eepvane's read gets its EEPROM.\n"},
    {"read",
     "Usage: vanectl read [-o FILE]\n"
     "\n"
     "Reads the reader's configuration. With -o FILE it is written in the format of the\n"
     "reader's program: magvane's 2050-value text for 2.00 and 1.90 readers, eepvane's 512-byte\n"
     "settings file for 1.7 readers. Without it the settings are listed as 'show' lists them.\n"},
    {"show",
     "Usage: vanectl show [FILE] [--json] [--firmware 2.00|1.90]\n"
     "\n"
     "Lists the settings of a configuration file, or without FILE of the reader: each group\n"
     "as a line '[group]', then its settings one 'setting: value' a line. --json prints the\n"
     "same as a JSON object: firmware and an array of settings with group, setting, value,\n"
     "bytes, mask and the stored bits. A magvane file is read in the 2.00 layout unless\n"
     "--firmware 1.90 is given.\n"},
    {"program",
     "Usage: vanectl program FILE [--no-verify] [--no-history]\n"
     "\n"
     "Programs FILE into the reader: the block program for 2.00 and 1.90 readers, the\n"
     "whole-image write for 1.7 readers. What the reader held is kept first in the history\n"
     "the windows keep (magvane's or eepvane's data folder, history). Then the reader is read\n"
     "back and compared with what was sent; differing settings are listed on standard error\n"
     "and the exit code is 3. --no-verify leaves the read-back out. A file of the other reader\n"
     "family is refused (exit 2) before anything is sent. When what the reader held cannot be\n"
     "kept (the history folder cannot be written, the disk is full) nothing is sent and the\n"
     "exit code is 6; --no-history programs without keeping it.\n"},
    {"diff",
     "Usage: vanectl diff FILE\n"
     "\n"
     "Reads the reader and lists the settings whose values differ from FILE, one\n"
     "'[group] setting: reader VALUE | file VALUE' a line. Exit code 0 when none differ, 1\n"
     "when some do.\n"},
    {"reset",
     "Usage: vanectl reset [--no-history]\n"
     "\n"
     "Keeps what the reader holds in the history, as 'program' does, then sets the reader's\n"
     "own defaults (the default-set command of 2.00 and 1.90 readers, the EEPROM reset of 1.7\n"
     "readers) and reads them back. When it cannot be kept nothing is sent and the exit code\n"
     "is 6; --no-history resets without keeping it.\n"},
    {"swipe",
     "Usage: vanectl swipe [FILE] [--track1 DATA] [--track2 DATA] [--track3 DATA]\n"
     "                     [--unreadable N] [--host-layout LAYOUT] [--firmware 2.00|1.90]\n"
     "\n"
     "Prints what a host receives when a card is swiped through a reader with the settings of\n"
     "FILE, or without FILE of the reader: the text, the characters that arrive changed, the\n"
     "number of key codes and the output time, notes on what is left out, then one line per\n"
     "key code (part, scan code set 2, Make or Break, the character, what the reader meant\n"
     "when it arrives changed), fields separated by tabs. The card's tracks are given without\n"
     "sentinels; without any --trackN the first sample card is swiped (three tracks of\n"
     "standard test data). --unreadable N (1, 2 or 3, repeatable) makes that track fail to\n"
     "read. The reader types in its keyboard language; the host reads with the XKB layout\n"
     "LAYOUT (us, gb, fr, de, es, it, se, jp, or any other of the system's XKB data; default:\n"
     "the environment variable XKB_DEFAULT_LAYOUT, else us). A magvane file is read in the 2.00\n"
     "layout unless --firmware 1.90 is given. The model's assumptions are in the README.\n"},
};

struct Options {
  RuntimeOptions runtime;
  bool quiet = false;
  bool help = false;
  std::string command;
  std::vector<std::string> operands;
  std::string output;
  bool json = false;
  bool noVerify = false;
  bool noHistory = false;
  std::optional<ReaderFamily> layout;
  std::array<std::optional<std::string>, 3> tracks;
  std::array<bool, 3> unreadable{};
  std::string hostLayout;
};

// One line on standard error.
void Say(const std::string &step, const std::string &text) {
  std::cerr << "vanectl: " << step << ": " << text << "\n";
}

int UsageError(const std::string &text) {
  std::cerr << "vanectl: " << text << "\nTry 'vanectl --help'.\n";
  return kExitUsage;
}

// Parses the arguments; options may come before or after the command. A bad argument gives the
// usage exit code with a message, nullopt otherwise.
std::optional<int> Parse(int argc, char **argv, Options &o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string &into) -> bool {
      if (i + 1 >= argc) {
        return false;
      }
      into = argv[++i];
      return true;
    };
    if (a == "-h" || a == "--help") {
      o.help = true;
    } else if (a == "-q" || a == "--quiet") {
      o.quiet = true;
    } else if (a == "--virtual-time") {
      o.runtime.virtualTime = true;
    } else if (a == "--virtual") {
      if (!value(o.runtime.virtualReader) || o.runtime.virtualReader.empty()) {
        return UsageError("--virtual needs the state file of a virtual reader");
      }
    } else if (a == "--keyboard") {
      if (!value(o.runtime.keyboard) || o.runtime.keyboard.empty()) {
        return UsageError("--keyboard needs a device such as /dev/input/event3");
      }
    } else if (a == "-o" || a == "--output") {
      if (!value(o.output) || o.output.empty()) {
        return UsageError("-o needs a file name");
      }
    } else if (a == "--json") {
      o.json = true;
    } else if (a == "--no-verify") {
      o.noVerify = true;
    } else if (a == "--no-history") {
      o.noHistory = true;
    } else if (a == "--firmware") {
      std::string f;
      if (!value(f) || (f != "2.00" && f != "1.90")) {
        return UsageError("--firmware takes 2.00 or 1.90");
      }
      o.layout = f == "1.90" ? ReaderFamily::Fw190 : ReaderFamily::Fw200;
    } else if (a == "--track1" || a == "--track2" || a == "--track3") {
      std::string data;
      if (!value(data)) {
        return UsageError(a + " needs the track's data (it may be empty)");
      }
      o.tracks[static_cast<size_t>(a.back() - '1')] = data;
    } else if (a == "--unreadable") {
      std::string n;
      if (!value(n) || (n != "1" && n != "2" && n != "3")) {
        return UsageError("--unreadable takes a track number: 1, 2 or 3");
      }
      o.unreadable[static_cast<size_t>(n[0] - '1')] = true;
    } else if (a == "--host-layout") {
      if (!value(o.hostLayout) || o.hostLayout.empty()) {
        return UsageError("--host-layout needs an XKB layout such as us or de");
      }
    } else if (a.size() > 1 && a[0] == '-') {
      return UsageError("unknown option " + a);
    } else if (o.command.empty()) {
      o.command = a;
    } else {
      o.operands.push_back(a);
    }
  }
  if (o.help) {
    return std::nullopt;
  }
  if (o.command.empty()) {
    return UsageError("no command given");
  }
  if (kCommandHelp.count(o.command) == 0) {
    return UsageError("unknown command " + o.command);
  }
  const bool takesFile = o.command == "program" || o.command == "diff";
  const size_t maxOperands = takesFile || o.command == "show" || o.command == "swipe" ? 1 : 0;
  if (o.operands.size() > maxOperands) {
    return UsageError(o.command + ": too many arguments");
  }
  if (takesFile && o.operands.empty()) {
    return UsageError(o.command + " needs a configuration file");
  }
  if (!o.output.empty() && o.command != "read") {
    return UsageError("-o belongs to read");
  }
  if (o.json && o.command != "show") {
    return UsageError("--json belongs to show");
  }
  if (o.noVerify && o.command != "program") {
    return UsageError("--no-verify belongs to program");
  }
  if (o.noHistory && o.command != "program" && o.command != "reset") {
    return UsageError("--no-history belongs to program and reset");
  }
  if (o.layout && o.command != "show" && o.command != "swipe") {
    return UsageError("--firmware belongs to show and swipe");
  }
  const bool cardGiven =
      std::any_of(o.tracks.begin(), o.tracks.end(), [](const auto &t) { return t.has_value(); }) ||
      std::find(o.unreadable.begin(), o.unreadable.end(), true) != o.unreadable.end();
  if ((cardGiven || !o.hostLayout.empty()) && o.command != "swipe") {
    return UsageError("--trackN, --unreadable and --host-layout belong to swipe");
  }
  if (o.runtime.virtualReader.empty()) {
    const char *env = std::getenv(CliRuntime::kVirtualReaderVariable);
    if (env != nullptr) {
      o.runtime.virtualReader = env;
    }
  }
  if (o.runtime.virtualTime && o.runtime.virtualReader.empty()) {
    return UsageError("--virtual-time needs a virtual reader");
  }
  return std::nullopt;
}

std::string JsonString(const std::string &latin1) {
  std::string out = "\"";
  for (char c : Latin1ToUtf8(latin1)) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string Numbers(const std::vector<int> &values) {
  std::string out = "[";
  for (size_t i = 0; i < values.size(); ++i) {
    out += (i > 0 ? "," : "") + std::to_string(values[i]);
  }
  return out + "]";
}

// A setting named where its group does not stand above it.
std::string Title(const settings::Setting &s) {
  return Latin1ToUtf8("[" + s.group + "] " + s.name);
}

void PrintListing(ReaderFamily family, const std::vector<uint8_t> &bytes, bool json) {
  const settings::Catalogue catalogue = settings::Describe(family, bytes);
  if (!json) {
    const std::string *group = nullptr;
    for (const settings::Setting &s : catalogue) {
      if (group == nullptr || *group != s.group) {
        std::cout << (group != nullptr ? "\n[" : "[") << Latin1ToUtf8(s.group) << "]\n";
        group = &s.group;
      }
      std::cout << Latin1ToUtf8(s.Line()) << "\n";
    }
    return;
  }
  std::cout << "{\"firmware\":" << JsonString(FamilyName(family)) << ",\"settings\":[";
  for (size_t i = 0; i < catalogue.size(); ++i) {
    const settings::Setting &s = catalogue[i];
    std::vector<int> stored(s.storedBits.begin(), s.storedBits.end());
    std::cout << (i > 0 ? ",\n" : "\n") << "{\"group\":" << JsonString(s.group)
              << ",\"setting\":" << JsonString(s.name) << ",\"value\":" << JsonString(s.value)
              << ",\"bytes\":" << Numbers(s.bytes) << ",\"mask\":" << static_cast<int>(s.mask)
              << ",\"stored\":" << Numbers(stored) << "}";
  }
  std::cout << "\n]}\n";
}

class Command {
 public:
  explicit Command(const Options &options)
      : o_(options), progress_(!options.quiet && isatty(STDERR_FILENO) == 1) {}

  int Run() {
    const std::string &c = o_.command;
    if (c == "show" && !o_.operands.empty()) {
      return ShowFile();
    }
    if (c == "swipe" && !o_.operands.empty()) {
      return SwipeFile();
    }
    if ((c == "program" || c == "diff") && !LoadFile()) {
      return kExitUsage;
    }
    std::string error;
    runtime_ = CliRuntime::Create(o_.runtime, dialogs_, error);
    if (runtime_ == nullptr) {
      Say(c, error);
      return kExitNoReader;
    }
    session_ = std::make_unique<ReaderSession>(runtime_->platform(), dialogs_, progress_);
    if (const int code = Connect(); code != kExitDone) {
      return code;
    }
    if (c == "detect") {
      std::cout << FamilyName(session_->Family()) << "\t" << Latin1ToUtf8(session_->VersionText())
                << "\n";
      return kExitDone;
    }
    if (c == "read" || c == "show") {
      return ReadCommand();
    }
    if (c == "diff") {
      return Diff();
    }
    if (c == "reset") {
      return ResetCommand();
    }
    if (c == "swipe") {
      std::vector<uint8_t> bytes;
      if (!ReadReader(c, bytes)) {
        return kExitNoAnswer;
      }
      return Swipe(session_->Family(), bytes);
    }
    return ProgramCommand();
  }

 private:
  const std::string &FilePath() const { return o_.operands.front(); }

  bool LoadFile() {
    const std::string error = LoadConfigFile(system_, FilePath(), file_);
    if (!error.empty()) {
      Say(o_.command, error);
      return false;
    }
    return true;
  }

  // The family a file is read as; empty after a message when --firmware does not fit it.
  std::optional<ReaderFamily> FileFamily() {
    if (file_.kind == ConfigFile::Kind::MagvaneText) {
      return o_.layout.value_or(ReaderFamily::Fw200);
    }
    if (o_.layout) {
      Say(o_.command, "the file " + FilePath() + " is a 1.7 reader's settings file; --firmware " +
                          "is for magvane's files");
      return std::nullopt;
    }
    return ReaderFamily::Fw17;
  }

  int ShowFile() {
    if (!LoadFile()) {
      return kExitUsage;
    }
    const std::optional<ReaderFamily> family = FileFamily();
    if (!family) {
      return kExitUsage;
    }
    PrintListing(*family, file_.Bytes(), o_.json);
    return kExitDone;
  }

  int SwipeFile() {
    if (!LoadFile()) {
      return kExitUsage;
    }
    const std::optional<ReaderFamily> family = FileFamily();
    return family ? Swipe(*family, file_.Bytes()) : kExitUsage;
  }

  int Swipe(ReaderFamily family, const std::vector<uint8_t> &bytes) {
    const bool cardGiven = std::any_of(o_.tracks.begin(), o_.tracks.end(),
                                       [](const auto &t) { return t.has_value(); });
    settings::Card card = cardGiven ? settings::Card{} : settings::SampleCards().front().card;
    for (size_t t = 0; t < card.tracks.size(); ++t) {
      if (cardGiven) {
        card.tracks[t].data = o_.tracks[t].value_or("");
      }
      card.tracks[t].unreadable = card.tracks[t].unreadable || o_.unreadable[t];
    }
    std::string host = o_.hostLayout;
    if (host.empty()) {
      const char *env = std::getenv("XKB_DEFAULT_LAYOUT");
      host = env != nullptr && *env != '\0' ? env : "us";
    }
    const settings::SwipePreview preview = settings::PreviewSwipe(family, bytes, card, host);
    if (!preview.error.empty()) {
      Say("swipe", preview.error);
      return kExitUsage;
    }
    std::cout << "Firmware: " << FamilyName(family) << "\n" << settings::SwipeReport(preview);
    return kExitDone;
  }

  int Connect() {
    switch (session_->Connect()) {
      case SessionStatus::Ok:
        return kExitDone;
      case SessionStatus::NoAccess:
        if (runtime_->Virtual()) {
          Say(o_.command, "the virtual reader's port driver cannot be opened");
        } else if (runtime_->ThroughHelper()) {
          Say(o_.command, helper::DescribeError(helper::ErrorCode::NoPortAccess));
        } else {
          Say(o_.command,
              "can't open the keyboard controller's ports: this needs root or CAP_SYS_RAWIO");
        }
        return kExitNoReader;
      case SessionStatus::NoReader:
        Say(o_.command, "no reader answered the detection or the EEPROM read");
        return kExitNoReader;
      case SessionStatus::Stopped:
        Say(o_.command, "the reader answered the detection, then not the version read");
        return kExitNoAnswer;
    }
    return kExitNoAnswer;
  }

  // Reads the reader's configuration; a failure is reported under step.
  bool ReadReader(const std::string &step, std::vector<uint8_t> &bytes) {
    if (session_->Read(bytes) != SessionStatus::Ok) {
      Say(step, "the reader stopped answering");
      return false;
    }
    return true;
  }

  int ReadCommand() {
    std::vector<uint8_t> bytes;
    if (!ReadReader(o_.command, bytes)) {
      return kExitNoAnswer;
    }
    if (o_.output.empty()) {
      PrintListing(session_->Family(), bytes, o_.json);
      return kExitDone;
    }
    if (!system_.ReplaceFile(o_.output, EncodeConfigFile(session_->Family(), bytes))) {
      Say("read", "can't write the file " + o_.output + "; it is as it was");
      return kExitUsage;
    }
    return kExitDone;
  }

  // Refuses a file of the other family before anything reaches the reader.
  bool FileFits() {
    if (file_.FitsFamily(session_->Family())) {
      return true;
    }
    Say(o_.command,
        "the file " + FilePath() + " is " +
            (file_.kind == ConfigFile::Kind::EepvaneImage ? "a 1.7 reader's settings file"
                                                          : "a 2.00/1.90 reader's configuration") +
            ", the reader has firmware " + FamilyName(session_->Family()) + "; nothing was sent");
    return false;
  }

  int Diff() {
    if (!FileFits()) {
      return kExitUsage;
    }
    std::vector<uint8_t> held;
    if (!ReadReader("diff", held)) {
      return kExitNoAnswer;
    }
    const auto differences = settings::Compare(session_->Family(), held, file_.Bytes());
    for (const settings::SettingDifference &d : differences) {
      std::cout << Title(d.before) << ": reader " << Latin1ToUtf8(d.before.value) << " | file "
                << Latin1ToUtf8(d.after.value) << "\n";
    }
    return differences.empty() ? kExitDone : kExitDiffers;
  }

  // Reads the reader and keeps what it holds in the history before step sends anything. The
  // exit code to stop with, or kExitDone to go on.
  int KeepInHistory(const std::string &step) {
    const ReaderFamily family = session_->Family();
    std::vector<uint8_t> before;
    if (session_->Read(before) != SessionStatus::Ok) {
      Say(step, "the reader did not answer when it was read for the history; nothing was sent");
      return kExitNoAnswer;
    }
    settings::History history(system_, HistoryFolder(family));
    const std::string kept = history.Add(family, before, std::chrono::system_clock::now());
    if (kept.empty()) {
      return kExitDone;
    }
    if (o_.noHistory) {
      Say(step, kept + " It goes on without (--no-history).");
      return kExitDone;
    }
    Say(step, kept +
                  " The reader's configuration could not be kept in the history; nothing was "
                  "sent (--no-history goes on without it).");
    return kExitNoHistory;
  }

  int ResetCommand() {
    if (const int code = KeepInHistory("reset"); code != kExitDone) {
      return code;
    }
    std::vector<uint8_t> bytes;
    if (session_->Reset(bytes) != SessionStatus::Ok) {
      Say("reset", "the reader did not answer the read-back after the reset");
      return kExitNoAnswer;
    }
    return kExitDone;
  }

  int ProgramCommand() {
    if (!FileFits()) {
      return kExitUsage;
    }
    const std::string step = "program " + FilePath();
    if (const int code = KeepInHistory(step); code != kExitDone) {
      return code;
    }
    if (session_->Program(file_) != SessionStatus::Ok) {
      Say(step, "bytes did not reach the reader; it may hold part of the file");
      return kExitNoAnswer;
    }
    if (o_.noVerify) {
      return kExitDone;
    }
    const settings::Verification v = session_->Verify();
    switch (v.outcome) {
      case settings::VerifyOutcome::Match:
        return kExitDone;
      case settings::VerifyOutcome::Unreadable:
        Say(step, "programmed, but the reader did not answer the read-back: not verified");
        return kExitNoAnswer;
      case settings::VerifyOutcome::Mismatch:
        break;
    }
    for (const settings::SettingDifference &d : v.differences) {
      Say(step, Title(d.before) + ": sent " + Latin1ToUtf8(d.before.value) + ", the reader holds " +
                    Latin1ToUtf8(d.after.value));
    }
    return kExitMismatch;
  }

  const Options &o_;
  CliDialogs dialogs_;
  ProgressLine progress_;
  LinuxSystem system_;
  ConfigFile file_;
  std::unique_ptr<CliRuntime> runtime_;
  std::unique_ptr<ReaderSession> session_;
};

}  // namespace

int Main(int argc, char **argv) {
  Options options;
  if (const std::optional<int> code = Parse(argc, argv, options)) {
    return *code;
  }
  if (options.help) {
    const auto it = kCommandHelp.find(options.command);
    std::cout << (it != kCommandHelp.end() ? it->second : kUsage);
    return kExitDone;
  }
  return Command(options).Run();
}

}  // namespace vane::ctl
