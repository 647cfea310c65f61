#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vanectl/options.h"

namespace vane::ctl {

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
