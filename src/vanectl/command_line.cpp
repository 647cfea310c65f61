/*
 * Parses vanectl's arguments with CLI11 under vanectl's own rules: the help is a fixed text, each
 * option that takes a value has a rule with its check and message, and options bound to some
 * commands are refused for the others. Parse first scans the arguments for the first unknown
 * option or the first value-taking option with no value after it, gives CLI11 only the arguments
 * before it, checks the values CLI11 gathered in the order given, and only then tells the stop. It
 * then fills Options, checks the command, its operand count and which options belong to it, and
 * finally falls back on the environment for the virtual reader.
 */
#include "vanectl/command_line.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "settings/history.h"
#include "vanectl/commands.h"
#include "vanectl/vanectl.h"

namespace vane::ctl {

namespace {

using settings::ReaderFamily;

// UsageFormatter returns this text whole, so an option added to the app shows up in the help only
// once it is written in here too.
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

// CLI11 prints this text for the program's help, in place of the one it would build.
class UsageFormatter : public CLI::FormatterBase {
 public:
  // Every argument is ignored: the same text comes back for any app and any mode.
  std::string make_help(const CLI::App *, std::string, CLI::AppFormatMode) const override {
    return kUsage;
  }
};

// The options that belong to some commands only, in the order they are checked; the message
// tells a command that does not take them.
struct Belonging {
  // Using any one of these names triggers the check.
  std::vector<std::string> options;
  // The commands that accept those options.
  std::vector<std::string> commands;
  // The usage error told when the command is not among them.
  const char *message;
};
// Built once on the first call and shared by Parse and DeclaredOptions; Parse checks the entries
// in this order, so the first entry that matches decides the message.
const std::vector<Belonging> &Belongings() {
  static const std::vector<Belonging> belongings = {
      {{"-o"}, {"read"}, "-o belongs to read"},
      {{"--json"}, {"show"}, "--json belongs to show"},
      {{"--no-verify"}, {"program"}, "--no-verify belongs to program"},
      {{"--no-history"}, {"program", "reset"}, "--no-history belongs to program and reset"},
      {{"--firmware"}, {"show", "swipe"}, "--firmware belongs to show and swipe"},
      {{"--track1", "--track2", "--track3", "--unreadable", "--host-layout"},
       {"swipe"},
       "--trackN, --unreadable and --host-layout belong to swipe"},
  };
  return belongings;
}

bool Contains(const std::vector<std::string> &list, const std::string &item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Value checks for ValueRule: NotEmpty refuses an empty value, while Anything lets the track
// options take an empty one.
bool NotEmpty(const std::string &value) {
  return !value.empty();
}
bool Anything(const std::string &) {
  return true;
}
// The family whose firmware is named so ("2.00", "1.90", "1.7").
std::optional<ReaderFamily> FamilyNamed(const std::string &firmware) {
  // Each family's FirmwareName is compared exactly, so a text such as "2.0" gives nullopt.
  for (ReaderFamily family : {ReaderFamily::Fw200, ReaderFamily::Fw190, ReaderFamily::Fw17}) {
    if (settings::FirmwareName(family) == firmware) {
      return family;
    }
  }
  return std::nullopt;
}
// The layouts of magvane's files.
bool FirmwareLayout(const std::string &value) {
  const std::optional<ReaderFamily> family = FamilyNamed(value);
  // 1.7 is refused because --firmware picks the layout of magvane's files only; an unknown name is
  // refused too.
  return family && *family != ReaderFamily::Fw17;
}
bool TrackNumber(const std::string &value) {
  // Only these exact single digits pass, and Parse relies on that when it turns the first
  // character into an index.
  return value == "1" || value == "2" || value == "3";
}

// Returns kExitUsage so that a caller can return the result directly as the exit code.
int UsageError(const std::string &text) {
  std::cerr << "vanectl: " << text << "\nTry 'vanectl --help'.\n";
  return kExitUsage;
}

}  // namespace

// An option that takes a value: the message for a missing or a bad one.
struct CommandLine::ValueRule {
  // CLI11 option names, short and long separated by a comma, in the form add_option takes.
  const char *names;
  // Told both for a missing value (found in the pre-scan) and for one that valid refuses.
  const char *message;
  bool (*valid)(const std::string &value);
};

// kRules is static because rules_ keeps pointers to its entries after the constructor returns.
CommandLine::CommandLine() : app_("", "vanectl") {
  static const ValueRule kRules[] = {
      {"--virtual", "--virtual needs the state file of a virtual reader", NotEmpty},
      {"--keyboard", "--keyboard needs a device such as /dev/input/event3", NotEmpty},
      {"-o,--output", "-o needs a file name", NotEmpty},
      {"--firmware", "--firmware takes 2.00 or 1.90", FirmwareLayout},
      {"--track1", "--track1 needs the track's data (it may be empty)", Anything},
      {"--track2", "--track2 needs the track's data (it may be empty)", Anything},
      {"--track3", "--track3 needs the track's data (it may be empty)", Anything},
      {"--unreadable", "--unreadable takes a track number: 1, 2 or 3", TrackNumber},
      {"--host-layout", "--host-layout needs an XKB layout such as us or de", NotEmpty},
  };
  app_.set_help_flag();  // -h is an option like the others: the help comes after the checks
  app_.formatter(std::make_shared<UsageFormatter>());
  // These options take no value, so the pre-scan skips no argument after them.
  for (const char *flag :
       {"-h,--help", "-q,--quiet", "--virtual-time", "--json", "--no-verify", "--no-history"}) {
    app_.add_flag(flag);
  }
  for (const ValueRule &rule : kRules) {
    // Every value is kept as given (no lists in brackets); the last one counts, --unreadable
    // gathers them.
    CLI::Option *option = app_.add_option(rule.names)
                              ->expected(1)
                              ->allow_extra_args(false)
                              ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    // Pairs the option CLI11 owns with its rule, so that RuleOf can find the rule from the option.
    rules_.emplace_back(option, &rule);
  }
  // The command; its operands are what is left (CLI11 would part a positional list at commas
  // when it stands in brackets).
  app_.add_option("COMMAND")->expected(1)->allow_extra_args(false);
  // Arguments that match nothing, the operands after COMMAND, go to remaining() and raise no
  // error.
  app_.allow_extras();
}

// Linear search; an option without a rule, such as a flag, gives nullptr.
const CommandLine::ValueRule *CommandLine::RuleOf(const CLI::Option *option) const {
  for (const auto &[o, rule] : rules_) {
    if (o == option) {
      return rule;
    }
  }
  return nullptr;
}

std::optional<int> CommandLine::Parse(int argc, char **argv, Options &o) {
  // argv[0], the program's name, is left out.
  std::vector<std::string> args(argv + 1, argv + argc);
  // Bad usage is told for the first argument that is wrong. CLI11 would take "--name=value",
  // "-qh" and "--" in forms vanectl does not, and would tell an unknown option only once all
  // arguments are read: so the arguments are handed to it up to the first that is no declared
  // option where one stands (or an option whose value is missing), and that one is told after
  // what CLI11 found before it.
  std::optional<std::string> stop;
  size_t end = args.size();
  // Only arguments that begin with '-' and have at least two characters are looked up; a lone "-"
  // and any other word go on as a command or operand.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    if (a.size() < 2 || a[0] != '-') {
      continue;
    }
    const CLI::Option *option = app_.get_option_no_throw(a);
    if (option == nullptr) {
      stop = "unknown option " + a;
      end = i;
      break;
    }
    if (const ValueRule *rule = RuleOf(option)) {
      // The option is the last argument, so its value is missing: "vanectl read -o" stops here
      // with "-o needs a file name".
      if (i + 1 == args.size()) {
        stop = rule->message;
        end = i;
        break;
      }
      ++i;  // the value, whatever it looks like
    }
  }
  // CLI11's vector form of parse takes the arguments in reverse order, last first; this range
  // holds only the first end arguments, so with args a b c and end 2 it passes b a.
  std::vector<std::string> reversed(args.rbegin() + static_cast<std::ptrdiff_t>(args.size() - end),
                                    args.rend());
  try {
    app_.parse(reversed);
  } catch (const CLI::ParseError &e) {
    return UsageError(e.what());
  }
  // The values, in the order they were given.
  std::vector<std::pair<const CLI::Option *, size_t>> seen;
  for (const CLI::Option *option : app_.parse_order()) {
    const ValueRule *rule = RuleOf(option);
    if (rule == nullptr) {
      continue;
    }
    auto at =
        std::find_if(seen.begin(), seen.end(), [&](const auto &s) { return s.first == option; });
    if (at == seen.end()) {
      at = seen.insert(seen.end(), {option, 0});
    }
    // at->second++ moves on to that option's next value: with "--unreadable 1 --unreadable 5", the
    // second check sees "5" and fails.
    if (!rule->valid(option->results()[at->second++])) {
      return UsageError(rule->message);
    }
  }
  // The stop found in the pre-scan is told only after the values before it have passed, so the
  // message names the first wrong argument.
  if (stop) {
    return UsageError(*stop);
  }

  auto given = [&](const char *name) { return app_.count(name) > 0; };
  // The final value of a TakeAll option, or empty when it is absent, so a repeated --output keeps
  // the last one given.
  auto last = [&](const char *name) {
    return given(name) ? app_.get_option(name)->results().back() : std::string();
  };
  o.help = given("--help");
  o.quiet = given("--quiet");
  o.runtime.virtualTime = given("--virtual-time");
  o.runtime.virtualReader = last("--virtual");
  o.runtime.keyboard = last("--keyboard");
  o.output = last("--output");
  o.json = given("--json");
  o.noVerify = given("--no-verify");
  o.noHistory = given("--no-history");
  if (given("--firmware")) {
    // FirmwareLayout has already accepted the value, so a family is found here.
    o.layout = FamilyNamed(last("--firmware"));
  }
  // A track whose option is absent stays unset, which Swipe uses to tell a given card from none;
  // an empty value that is given is kept as an empty string.
  for (size_t t = 0; t < o.tracks.size(); ++t) {
    const std::string name = "--track" + std::to_string(t + 1);
    if (given(name.c_str())) {
      o.tracks[t] = last(name.c_str());
    }
  }
  if (given("--unreadable")) {
    for (const std::string &n : app_.get_option("--unreadable")->results()) {
      // TrackNumber admits only "1" to "3", so the index is 0 to 2; a repeated number sets the
      // same flag again.
      o.unreadable[static_cast<size_t>(n[0] - '1')] = true;
    }
  }
  o.hostLayout = last("--host-layout");
  if (given("COMMAND")) {
    o.command = app_.get_option("COMMAND")->results().front();
  }
  o.operands = app_.remaining();
  // The help goes on without the command checks, so --help works with no command at all.
  if (o.help) {
    return std::nullopt;
  }
  if (o.command.empty()) {
    return UsageError("no command given");
  }
  const CommandSpec *command = FindCommand(o.command);
  if (command == nullptr) {
    return UsageError("unknown command " + o.command);
  }
  // The operand count is checked against the command's bounds; the message for too few assumes
  // that the missing operand is a file.
  if (o.operands.size() > command->maxOperands) {
    return UsageError(o.command + ": too many arguments");
  }
  if (o.operands.size() < command->minOperands) {
    return UsageError(o.command + " needs a configuration file");
  }
  // Only options that were actually given are checked, and the first Belonging in table order that
  // refuses the command decides the message.
  for (const Belonging &b : Belongings()) {
    const bool used = std::any_of(b.options.begin(), b.options.end(),
                                  [&](const std::string &name) { return given(name.c_str()); });
    if (used && !Contains(b.commands, o.command)) {
      return UsageError(b.message);
    }
  }
  // The environment variable counts only when --virtual was not given, and it is read after every
  // check above.
  if (o.runtime.virtualReader.empty()) {
    const char *env = std::getenv(CliRuntime::kVirtualReaderVariable);
    if (env != nullptr) {
      o.runtime.virtualReader = env;
    }
  }
  // Checked after the environment lookup, so --virtual-time passes when VANE_VIRTUAL_READER names
  // the reader.
  if (o.runtime.virtualTime && o.runtime.virtualReader.empty()) {
    return UsageError("--virtual-time needs a virtual reader");
  }
  return std::nullopt;
}

// Lists each non-positional option with its names, short ones first with one dash and long ones
// with two, and the commands from its Belonging; an option with no Belonging keeps commands empty,
// which means every command.
std::vector<CommandLine::Declared> CommandLine::DeclaredOptions() const {
  std::vector<Declared> declared;
  for (const CLI::Option *option : app_.get_options()) {
    if (option->get_positional()) {
      continue;
    }
    Declared d;
    for (const std::string &s : option->get_snames()) {
      d.names.push_back("-" + s);
    }
    for (const std::string &l : option->get_lnames()) {
      d.names.push_back("--" + l);
    }
    for (const Belonging &b : Belongings()) {
      for (const std::string &name : d.names) {
        // A match on any one of the option's names binds the whole option, so "-o" ties
        // "-o,--output" to read.
        if (Contains(b.options, name)) {
          d.commands = b.commands;
        }
      }
    }
    declared.push_back(std::move(d));
  }
  return declared;
}

}  // namespace vane::ctl
