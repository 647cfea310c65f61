// vanectl's arguments as the parser declares them: held against the manual page, and bad usage
// told in vanectl's own words for the first wrong argument, whatever CLI11 would say.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "vanectl/command_line.h"
#include "vanectl/commands.h"
#include "vanectl/vanectl.h"

namespace vane::ctl {
namespace {

std::string Slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The lines of the manual page's section (without its heading), fonts and escapes taken out.
std::vector<std::string> Section(const std::string &page, const std::string &name) {
  std::vector<std::string> lines;
  std::istringstream in(page);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.rfind(".SH ", 0) == 0) {
      inside = line == ".SH " + name;
      continue;
    }
    if (inside) {
      line = std::regex_replace(line, std::regex(R"(\\f[BIR])"), "");
      line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
      lines.push_back(line);
    }
  }
  return lines;
}

std::set<std::string> OptionNames(const std::string &text) {
  static const std::regex option(R"((^|[\s\[|"])(--?[a-z][a-z0-9-]*))");
  std::set<std::string> names;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
       it != std::sregex_iterator(); ++it) {
    names.insert((*it)[2]);
  }
  return names;
}

// Each option that the commands in scope take appears by one of its names, and each name
// written belongs to such an option.
void ExpectSameOptions(const std::vector<CommandLine::Declared> &declared,
                       const std::set<std::string> &written, const std::string &scope) {
  std::set<std::string> known;
  for (const CommandLine::Declared &d : declared) {
    known.insert(d.names.begin(), d.names.end());
    EXPECT_TRUE(std::any_of(d.names.begin(), d.names.end(),
                            [&](const std::string &n) { return written.count(n) > 0; }))
        << d.names.front() << " is not in the manual's " << scope;
  }
  for (const std::string &name : written) {
    EXPECT_EQ(known.count(name), 1u)
        << name << " in the manual's " << scope << " is no option the parser has there";
  }
}

TEST(VanectlManual, SynopsisAndOptionsAreWhatTheParserDeclares) {
  const std::string page = Slurp(VANECTL_MANUAL);
  ASSERT_FALSE(page.empty());
  const std::vector<CommandLine::Declared> declared = CommandLine().DeclaredOptions();

  // One synopsis entry a command: "vanectl [OPTIONS] COMMAND ..." over one or more lines.
  std::vector<std::string> entries;
  for (const std::string &line : Section(page, "SYNOPSIS")) {
    if (line == ".B vanectl") {
      entries.emplace_back();
    } else if (line != ".br" && !entries.empty()) {
      entries.back() += line + "\n";
    }
  }
  std::vector<std::string> commands;
  for (const std::string &entry : entries) {
    std::smatch m;
    ASSERT_TRUE(std::regex_search(entry, m, std::regex(R"(^\[OPTIONS\] ([a-z]+))"))) << entry;
    const std::string name = m[1];
    commands.push_back(name);
    const CommandSpec *command = FindCommand(name);
    ASSERT_NE(command, nullptr) << name << " is in the synopsis, not in the parser";
    const std::string operands = m.suffix();
    // The operand stands as a word of its own ("-o FILE" is an option's value).
    std::istringstream words(operands);
    std::string word;
    bool given = false;
    bool optional = false;
    while (words >> word) {
      given = given || word == "FILE" || word == "[FILE]";
      optional = optional || word == "[FILE]";
    }
    EXPECT_EQ(command->minOperands, given && !optional ? 1u : 0u) << name;
    EXPECT_EQ(command->maxOperands, given ? 1u : 0u) << name;
    std::vector<CommandLine::Declared> own;
    std::copy_if(declared.begin(), declared.end(), std::back_inserter(own),
                 [&](const CommandLine::Declared &d) {
                   return std::find(d.commands.begin(), d.commands.end(), name) != d.commands.end();
                 });
    ExpectSameOptions(own, OptionNames(operands), "synopsis of " + name);
  }
  std::vector<std::string> parsed;
  for (const CommandSpec &c : Commands()) {
    parsed.emplace_back(c.name);
  }
  EXPECT_EQ(commands, parsed);

  // The options every command takes, each the tag line of an entry.
  std::string tags;
  const std::vector<std::string> options = Section(page, "OPTIONS");
  for (size_t i = 0; i + 1 < options.size(); ++i) {
    if (options[i] == ".TP") {
      tags += options[i + 1] + "\n";
    }
  }
  std::vector<CommandLine::Declared> everywhere;
  std::copy_if(declared.begin(), declared.end(), std::back_inserter(everywhere),
               [](const CommandLine::Declared &d) { return d.commands.empty(); });
  ExpectSameOptions(everywhere, OptionNames(tags), "OPTIONS");
}

struct Usage {
  const char *name;
  std::vector<std::string> args;
  int exit;
  std::string err;  // exactly, without the line pointing at --help
};

class VanectlUsage : public ::testing::TestWithParam<Usage> {};

// Runs Main in this process with its output caught; no case reaches for a reader.
TEST_P(VanectlUsage, IsToldForTheFirstWrongArgument) {
  unsetenv("VANE_VIRTUAL_READER");
  std::vector<std::string> args = GetParam().args;
  args.insert(args.begin(), "vanectl");
  std::vector<char *> argv;
  for (std::string &a : args) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  std::ostringstream out;
  std::ostringstream err;
  std::streambuf *oldOut = std::cout.rdbuf(out.rdbuf());
  std::streambuf *oldErr = std::cerr.rdbuf(err.rdbuf());
  const int exit = Main(static_cast<int>(args.size()), argv.data());
  std::cout.rdbuf(oldOut);
  std::cerr.rdbuf(oldErr);
  EXPECT_EQ(exit, GetParam().exit);
  if (GetParam().exit == kExitUsage) {
    EXPECT_EQ(err.str(), "vanectl: " + GetParam().err + "\nTry 'vanectl --help'.\n");
    EXPECT_EQ(out.str(), "");
  } else {
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str().rfind(GetParam().err, 0), 0u) << out.str();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VanectlUsage,
    ::testing::Values(
        // Forms CLI11 would read as an option with its value, as flags, or as the end of options.
        Usage{"ValueJoinedToTheOption", {"detect", "--virtual=x"}, 2, "unknown option --virtual=x"},
        Usage{"FlagsTogether", {"detect", "-qh"}, 2, "unknown option -qh"},
        Usage{"DoubleDash", {"--", "detect"}, 2, "unknown option --"},
        Usage{"ANegativeNumber", {"detect", "-5"}, 2, "unknown option -5"},
        // The first wrong argument is told, an unknown option before a missing value and a bad
        // value before a later unknown option.
        Usage{"UnknownBeforeMissingValue", {"--bogus", "--virtual"}, 2, "unknown option --bogus"},
        Usage{"BadValueBeforeUnknown",
              {"show", "--firmware", "3", "--bogus"},
              2,
              "--firmware takes 2.00 or 1.90"},
        Usage{"FirstOfTwoBadValues",
              {"swipe", "--unreadable", "0", "--firmware", "5"},
              2,
              "--unreadable takes a track number: 1, 2 or 3"},
        Usage{"UnknownBeforeCommand", {"detect", "--bogus", "-h"}, 2, "unknown option --bogus"},
        // A value is whatever follows its option.
        Usage{"AnOptionAsAValue", {"--virtual", "--quiet"}, 2, "no command given"},
        Usage{"AnEmptyValue", {"read", "--output", ""}, 2, "-o needs a file name"},
        Usage{"MissingTrack",
              {"swipe", "--track3"},
              2,
              "--track3 needs the track's data (it may be empty)"},
        Usage{"ValueOfTheWrongFamily",
              {"show", "--firmware", "1.7"},
              2,
              "--firmware takes 2.00 or 1.90"},
        // After the options, the command and its operands.
        Usage{"HelpIsNoCommand", {"help"}, 2, "unknown command help"},
        Usage{"TooManyOperands", {"show", "a", "b"}, 2, "show: too many arguments"},
        Usage{"NoFile", {"diff"}, 2, "diff needs a configuration file"},
        Usage{"OptionOfAnotherCommand",
              {"reset", "--no-verify"},
              2,
              "--no-verify belongs to program"},
        Usage{"CardOptionsOfAnotherCommand",
              {"read", "--unreadable", "2"},
              2,
              "--trackN, --unreadable and --host-layout belong to swipe"},
        Usage{"VirtualTimeWithoutReader",
              {"detect", "--virtual-time"},
              2,
              "--virtual-time needs a virtual reader"},
        // The help comes once every option is good, whatever the command and its operands.
        Usage{"HelpOfAnUnknownCommand", {"-h", "frobnicate"}, 0, "Usage: vanectl [OPTIONS]"},
        Usage{
            "HelpOfACommandAfterIt", {"show", "a", "b", "--help"}, 0, "Usage: vanectl show [FILE]"},
        Usage{"HelpWithABadValue",
              {"--help", "--virtual", ""},
              2,
              "--virtual needs the state file of a virtual reader"}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vane::ctl
