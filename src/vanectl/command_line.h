#pragma once

#include <CLI/CLI.hpp>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "settings/settings_catalogue.h"
#include "vanectl/cli_runtime.h"

namespace vane::ctl {

// What the arguments ask for.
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
  std::optional<settings::ReaderFamily> layout;
  std::array<std::optional<std::string>, 3> tracks;
  std::array<bool, 3> unreadable{};
  std::string hostLayout;
};

// vanectl's arguments, declared on a CLI11 app. Options may stand before or after the command;
// the options that belong to some commands only are refused with the others. Bad usage is told
// on standard error in vanectl's own words, with the usage exit code.
class CommandLine {
 public:
  // An option as the parser declares it: its names ("-o", "--output") and the commands it
  // belongs to (empty: every command).
  struct Declared {
    std::vector<std::string> names;
    std::vector<std::string> commands;
  };

  CommandLine();

  // Fills options from argv; nullopt to go on (the help included), else the exit code after the
  // message.
  std::optional<int> Parse(int argc, char **argv, Options &options);
  // The whole program's help text.
  std::string Help() const { return app_.help(); }

  std::vector<Declared> DeclaredOptions() const;

 private:
  struct ValueRule;
  const ValueRule *RuleOf(const CLI::Option *option) const;

  CLI::App app_;
  std::vector<std::pair<const CLI::Option *, const ValueRule *>> rules_;
};

}  // namespace vane::ctl
