/*
 * Parses the arguments, then prints help or runs the named command and returns its exit code.
 */
#include "vanectl/vanectl.h"

#include <iostream>
#include <optional>

#include "vanectl/command_line.h"
#include "vanectl/commands.h"

namespace vane::ctl {

int Main(int argc, char **argv) {
  CommandLine commandLine;
  Options options;
  // A code here ends the run during parsing.
  if (const std::optional<int> code = commandLine.Parse(argc, argv, options)) {
    return *code;
  }
  const CommandSpec *command = FindCommand(options.command);
  if (options.help) {
    std::cout << (command != nullptr ? command->help : commandLine.Help());
    return kExitDone;
  }
  // Relies on Parse having accepted only a command name that FindCommand finds.
  return command->run(options);
}

}  // namespace vane::ctl
