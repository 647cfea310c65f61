#pragma once

namespace vane::ctl {

// Exit codes; stable once released.
enum ExitCode : int {
  kExitDone = 0,       // done (and verified)
  kExitDiffers = 1,    // diff found differences
  kExitUsage = 2,      // bad usage, or a file that is no configuration of the reader's family
  kExitMismatch = 3,   // programmed, but the reader holds other settings
  kExitNoReader = 4,   // no reader, or no access to the ports or the keyboard
  kExitNoAnswer = 5,   // the reader stopped answering
  kExitNoHistory = 6,  // what the reader held could not be kept in the history; nothing was sent
};

// The whole program: arguments in, exit code out.
int Main(int argc, char **argv);

}  // namespace vane::ctl
