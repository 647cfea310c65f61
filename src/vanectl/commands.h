#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace vane::ctl {

struct Options;

// A command of vanectl: its name as typed, how many operands it takes, what it does, and the text
// 'vanectl COMMAND --help' prints.
struct CommandSpec {
  const char *name;
  size_t minOperands;
  size_t maxOperands;
  int (*run)(const Options &options);  // the exit code
  const char *help;
};

// Every command, in the order the help lists them.
std::span<const CommandSpec> Commands();
// The command of that name, or nullptr.
const CommandSpec *FindCommand(const std::string_view &name);

}  // namespace vane::ctl
