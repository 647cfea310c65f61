#pragma once

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/keyboard_hook.h"
#include "platform/port_io.h"
#include "platform/system.h"

namespace vane {

// The seams a program is handed at start; tests hand in fakes.
struct Platform {
  PortIo &port;
  KeyboardHook &hook;
  Clock &clock;
  Dialogs &dialogs;
  System &system;
};

}  // namespace vane
