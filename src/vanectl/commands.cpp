/*
 * Carries out each vanectl command on top of Run, which holds one command's options, the loaded
 * file and, once connected, the runtime and the reader session. Commands that touch the reader
 * call Connect or ConnectForFile first; program and reset then keep the reader's bytes in the
 * history before anything is sent, while show and swipe given a file work from the file alone and
 * never connect. Each command returns an exit code. The command table gives each name its operand
 * bounds, handler and help text, and FindCommand looks names up in it.
 */
#include "vanectl/commands.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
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
#include "vanectl/options.h"
#include "vanectl/output.h"
#include "vanectl/progress.h"
#include "vanectl/reader_session.h"
#include "vanectl/vanectl.h"

namespace vane::ctl {

namespace {

using settings::ReaderFamily;

// One run of a command: its options, the file it names, and once it reaches for the reader, the
// runtime and the connected reader.
class Run {
 public:
  // The progress line is active only when --quiet is absent and standard error is a terminal, so
  // output piped away gets none.
  explicit Run(const Options &options)
      : o_(options), progress_(!options.quiet && isatty(STDERR_FILENO) == 1) {}

  const Options &options() const { return o_; }
  const ConfigFile &file() const { return file_; }
  ReaderSession &session() { return *session_; }
  // Needs at least one operand: Show and Swipe check for one first, and program and diff have a
  // minimum of one operand, which Parse enforces.
  const std::string &FilePath() const { return o_.operands.front(); }

  bool LoadFile() {
    // An empty error text means the file was loaded into file_.
    const std::string error = LoadConfigFile(system_, FilePath(), file_);
    if (!error.empty()) {
      Say(o_.command, error);
      return false;
    }
    return true;
  }

  // The family a file is read as; empty after a message when --firmware does not fit it.
  std::optional<ReaderFamily> FileFamily() {
    // A magvane text file is read in the 2.00 layout unless --firmware picked one; any other kind
    // is read as 1.7 and refuses --firmware.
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

  // The runtime and the reader, connected as the launcher connects. The exit code to stop with,
  // or kExitDone to go on.
  int Connect() {
    std::string error;
    // The runtime's Platform refers to dialogs_, which is declared before runtime_ and so outlives
    // it.
    runtime_ = CliRuntime::Create(o_.runtime, dialogs_, error);
    if (runtime_ == nullptr) {
      Say(o_.command, error);
      return kExitNoReader;
    }
    // session_ is made only once the runtime exists, so session() may be used only after Connect
    // has returned kExitDone.
    session_ = std::make_unique<ReaderSession>(runtime_->platform(), dialogs_, progress_);
    switch (session_->Connect()) {
      case SessionStatus::Ok:
        return kExitDone;
      case SessionStatus::NoAccess:
        // The message depends on the back-end that was chosen, since each one needs different
        // access.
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
    // Reached only if the switch meets a value it does not list.
    return kExitNoAnswer;
  }

  // The file, then the reader it is meant for: a file of the other family is refused before
  // anything reaches the reader. The exit code to stop with, or kExitDone to go on.
  int ConnectForFile() {
    // The file is loaded before connecting, so a missing or unreadable file exits 2 without
    // touching the reader.
    if (!LoadFile()) {
      return kExitUsage;
    }
    if (const int code = Connect(); code != kExitDone) {
      return code;
    }
    // FileFits needs the detected family, so it can run only after Connect.
    return FileFits() ? kExitDone : kExitUsage;
  }

  // Reads the reader's configuration; a failure is reported under step.
  bool ReadReader(const std::string &step, std::vector<uint8_t> &bytes) {
    if (session_->Read(bytes) != SessionStatus::Ok) {
      Say(step, "the reader stopped answering");
      return false;
    }
    return true;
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
            ", the reader has firmware " + settings::FirmwareName(session_->Family()) +
            "; nothing was sent");
    return false;
  }

  // Reads the reader and keeps what it holds in the history before step sends anything. The
  // exit code to stop with, or kExitDone to go on.
  int KeepInHistory(const std::string &step) {
    const ReaderFamily family = session_->Family();
    std::vector<uint8_t> before;
    // The reader is read before anything is sent; if this fails, the command stops with nothing
    // sent.
    if (session_->Read(before) != SessionStatus::Ok) {
      Say(step, "the reader did not answer when it was read for the history; nothing was sent");
      return kExitNoAnswer;
    }
    settings::History history(system_, HistoryFolder(family));
    // An empty result means the bytes were kept; any other text says why they could not be.
    const std::string kept = history.Add(family, before, std::chrono::system_clock::now());
    if (kept.empty()) {
      return kExitDone;
    }
    // With --no-history the failure is told, but the command goes on and sends.
    if (o_.noHistory) {
      Say(step, kept + " It goes on without (--no-history).");
      return kExitDone;
    }
    Say(step, kept +
                  " The reader's configuration could not be kept in the history; nothing was "
                  "sent (--no-history goes on without it).");
    return kExitNoHistory;
  }

  // What a host receives from a swipe through a reader holding bytes.
  int Swipe(ReaderFamily family, const std::vector<uint8_t> &bytes) {
    // A card counts as given when any --trackN was used; otherwise the first sample card is swiped
    // with its own unreadable marks.
    const bool cardGiven = std::any_of(o_.tracks.begin(), o_.tracks.end(),
                                       [](const auto &t) { return t.has_value(); });
    settings::Card card = cardGiven ? settings::Card{} : settings::SampleCards().front().card;
    for (size_t t = 0; t < card.tracks.size(); ++t) {
      if (cardGiven) {
        // On a given card, a track whose option is absent is empty.
        card.tracks[t].data = o_.tracks[t].value_or("");
      }
      // --unreadable only adds marks; it never clears a mark the card already has.
      card.tracks[t].unreadable = card.tracks[t].unreadable || o_.unreadable[t];
    }
    std::string host = o_.hostLayout;
    // Default host layout: XKB_DEFAULT_LAYOUT when it is set and not empty, else "us".
    if (host.empty()) {
      const char *env = std::getenv("XKB_DEFAULT_LAYOUT");
      host = env != nullptr && *env != '\0' ? env : "us";
    }
    const settings::SwipePreview preview = settings::PreviewSwipe(family, bytes, card, host);
    // A preview error is told and treated as bad usage, with exit 2.
    if (!preview.error.empty()) {
      Say("swipe", preview.error);
      return kExitUsage;
    }
    PrintSwipe(std::cout, family, preview);
    return kExitDone;
  }

  LinuxSystem &system() { return system_; }

 private:
  // Only a reference is held: the Options must outlive the Run.
  const Options &o_;
  CliDialogs dialogs_;
  ProgressLine progress_;
  LinuxSystem system_;
  ConfigFile file_;
  std::unique_ptr<CliRuntime> runtime_;
  // Declared after runtime_, so it is destroyed before the runtime whose platform it uses.
  std::unique_ptr<ReaderSession> session_;
};

int Detect(const Options &options) {
  Run run(options);
  if (const int code = run.Connect(); code != kExitDone) {
    return code;
  }
  PrintDetected(std::cout, run.session().Family(), run.session().VersionText());
  return kExitDone;
}

// The reader's settings listed, or with -o written to a file.
int ReadReader(Run &run) {
  const Options &o = run.options();
  if (const int code = run.Connect(); code != kExitDone) {
    return code;
  }
  std::vector<uint8_t> bytes;
  if (!run.ReadReader(o.command, bytes)) {
    return kExitNoAnswer;
  }
  const ReaderFamily family = run.session().Family();
  // Without -o the settings are listed on standard output, as JSON with --json.
  if (o.output.empty()) {
    PrintListing(std::cout, family, bytes, o.json);
    return kExitDone;
  }
  // Failing to write the output file exits 2, the same code as bad usage.
  if (!run.system().ReplaceFile(o.output, EncodeConfigFile(family, bytes))) {
    Say("read", "can't write the file " + o.output + "; it is as it was");
    return kExitUsage;
  }
  return kExitDone;
}

int Read(const Options &options) {
  Run run(options);
  return ReadReader(run);
}

int Show(const Options &options) {
  Run run(options);
  // Without a file, show behaves exactly as read does: it connects and lists the reader.
  if (options.operands.empty()) {
    return ReadReader(run);
  }
  if (!run.LoadFile()) {
    return kExitUsage;
  }
  const std::optional<ReaderFamily> family = run.FileFamily();
  if (!family) {
    return kExitUsage;
  }
  // Listed from the file alone; no reader is connected.
  PrintListing(std::cout, *family, run.file().Bytes(), options.json);
  return kExitDone;
}

int Program(const Options &options) {
  Run run(options);
  if (const int code = run.ConnectForFile(); code != kExitDone) {
    return code;
  }
  // Every message of the steps below is prefixed with the file's name.
  const std::string step = "program " + run.FilePath();
  // The history is kept first, so when it fails nothing has reached the reader.
  if (const int code = run.KeepInHistory(step); code != kExitDone) {
    return code;
  }
  if (run.session().Program(run.file()) != SessionStatus::Ok) {
    // A failed program exits 5, and by then the reader may already hold part of the file.
    Say(step, "bytes did not reach the reader; it may hold part of the file");
    return kExitNoAnswer;
  }
  // --no-verify ends here with exit 0 and no read-back.
  if (options.noVerify) {
    return kExitDone;
  }
  const settings::Verification v = run.session().Verify();
  switch (v.outcome) {
    case settings::VerifyOutcome::Match:
      return kExitDone;
    case settings::VerifyOutcome::Unreadable:
      Say(step, "programmed, but the reader did not answer the read-back: not verified");
      return kExitNoAnswer;
    case settings::VerifyOutcome::Mismatch:
      break;
  }
  // One message per differing setting, giving the value sent and the value the reader holds, both
  // converted from Latin-1 to UTF-8.
  for (const settings::SettingDifference &d : v.differences) {
    Say(step, Title(d.before) + ": sent " + Latin1ToUtf8(d.before.value) + ", the reader holds " +
                  Latin1ToUtf8(d.after.value));
  }
  return kExitMismatch;
}

int Diff(const Options &options) {
  Run run(options);
  if (const int code = run.ConnectForFile(); code != kExitDone) {
    return code;
  }
  std::vector<uint8_t> held;
  if (!run.ReadReader("diff", held)) {
    return kExitNoAnswer;
  }
  // Compared in the reader's family; ConnectForFile has already checked that the file fits it.
  const auto differences = settings::Compare(run.session().Family(), held, run.file().Bytes());
  PrintDifferences(std::cout, differences);
  // Exit 1 when any setting differs, 0 when none do.
  return differences.empty() ? kExitDone : kExitDiffers;
}

int Reset(const Options &options) {
  Run run(options);
  if (const int code = run.Connect(); code != kExitDone) {
    return code;
  }
  if (const int code = run.KeepInHistory("reset"); code != kExitDone) {
    return code;
  }
  std::vector<uint8_t> bytes;
  // bytes receives the read-back, which is not used any further.
  if (run.session().Reset(bytes) != SessionStatus::Ok) {
    Say("reset", "the reader did not answer the read-back after the reset");
    return kExitNoAnswer;
  }
  return kExitDone;
}

int Swipe(const Options &options) {
  Run run(options);
  // With a file, the swipe is previewed from the file alone, without connecting.
  if (!options.operands.empty()) {
    if (!run.LoadFile()) {
      return kExitUsage;
    }
    const std::optional<ReaderFamily> family = run.FileFamily();
    return family ? run.Swipe(*family, run.file().Bytes()) : kExitUsage;
  }
  if (const int code = run.Connect(); code != kExitDone) {
    return code;
  }
  std::vector<uint8_t> bytes;
  if (!run.ReadReader("swipe", bytes)) {
    return kExitNoAnswer;
  }
  return run.Swipe(run.session().Family(), bytes);
}

// Each entry gives the name, the minimum and maximum number of operands, the handler and the help
// text, so show and swipe take an optional FILE, while program and diff need exactly one.
constexpr CommandSpec kCommands[] = {
    {"detect", 0, 0, Detect,
     "Usage: vanectl detect\n"
     "\n"
     "Connects as magvane's launcher does and prints the reader's firmware (2.00, 1.90 or 1.7),\n"
     "a tab and the version text the reader answers. A reader that does not answer the\n"
     "detection is a 1.7 reader when eepvane's read gets its EEPROM.\n"},
    {"read", 0, 0, Read,
     "Usage: vanectl read [-o FILE]\n"
     "\n"
     "Reads the reader's configuration. With -o FILE it is written in the format of the\n"
     "reader's program: magvane's 2050-value text for 2.00 and 1.90 readers, eepvane's 512-byte\n"
     "settings file for 1.7 readers. Without it the settings are listed as 'show' lists them.\n"},
    {"show", 0, 1, Show,
     "Usage: vanectl show [FILE] [--json] [--firmware 2.00|1.90]\n"
     "\n"
     "Lists the settings of a configuration file, or without FILE of the reader: each group\n"
     "as a line '[group]', then its settings one 'setting: value' a line. --json prints the\n"
     "same as a JSON object: firmware and an array of settings with group, setting, value,\n"
     "bytes, mask and the stored bits. A magvane file is read in the 2.00 layout unless\n"
     "--firmware 1.90 is given.\n"},
    {"program", 1, 1, Program,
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
    {"diff", 1, 1, Diff,
     "Usage: vanectl diff FILE\n"
     "\n"
     "Reads the reader and lists the settings whose values differ from FILE, one\n"
     "'[group] setting: reader VALUE | file VALUE' a line. Exit code 0 when none differ, 1\n"
     "when some do.\n"},
    {"reset", 0, 0, Reset,
     "Usage: vanectl reset [--no-history]\n"
     "\n"
     "Keeps what the reader holds in the history, as 'program' does, then sets the reader's\n"
     "own defaults (the default-set command of 2.00 and 1.90 readers, the EEPROM reset of 1.7\n"
     "readers) and reads them back. When it cannot be kept nothing is sent and the exit code\n"
     "is 6; --no-history resets without keeping it.\n"},
    {"swipe", 0, 1, Swipe,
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

}  // namespace

// A view over the static table, valid for the life of the program.
std::span<const CommandSpec> Commands() {
  return kCommands;
}

// Exact, case-sensitive match; an unknown name gives nullptr, which Parse reports as an unknown
// command.
const CommandSpec *FindCommand(const std::string_view &name) {
  for (const CommandSpec &c : kCommands) {
    if (name == c.name) {
      return &c;
    }
  }
  return nullptr;
}

}  // namespace vane::ctl
