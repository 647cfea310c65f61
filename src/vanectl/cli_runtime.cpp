/*
 * Builds the platform one command runs on by choosing one of three back-ends: a virtual reader
 * from a state file, the installed helper when the process has no port access of its own, or
 * direct port access with the keyboard read through evdev. Each branch sets clock_, port_ and the
 * keyboard hook it uses. The Platform is built last from references to the runtime's own members,
 * so it stays usable only while the runtime lives.
 */
#include "vanectl/cli_runtime.h"

#include "platform/linux/hardware_port.h"
#include "platform/linux/poll_clock.h"
#include "platform/virtual_clock.h"
#include "virtualreader/virtual_reader.h"

namespace vane::ctl {

CliRuntime::~CliRuntime() = default;

std::unique_ptr<CliRuntime> CliRuntime::Create(const RuntimeOptions &options, Dialogs &dialogs,
                                               std::string &error) {
  std::unique_ptr<CliRuntime> rt(new CliRuntime());
  KeyboardHook *hook = &rt->directHook_;
  // Installed, a program without port access of its own reaches the ports through the helper.
  std::string helperPath;
  // The helper is searched for only on the hardware path without port access; a virtual reader, or
  // a process that has access, gets None and skips the search.
  const helper::HelperInstall installed =
      options.virtualReader.empty() && !HardwarePort::ProcessHasAccess()
          ? helper::FindInstalledHelper(rt->system_.ProgramFolder(), helperPath)
          : helper::HelperInstall::None;
  if (installed == helper::HelperInstall::NotPermitted) {
    error = helper::kHelperNotPermitted;
    return nullptr;
  }
  if (!options.virtualReader.empty()) {
    if (options.virtualTime) {
      rt->clock_ = std::make_unique<VirtualClock>();
    } else {
      rt->clock_ = std::make_unique<PollClock>();
    }
    // The virtual reader types into directHook_, which is the hook still selected for the Platform
    // on this branch.
    auto reader = std::make_unique<VirtualReader>(*rt->clock_, rt->directHook_,
                                                  LoadReaderState(options.virtualReader));
    reader->AttachStateFile(options.virtualReader);
    rt->reader_ = reader.get();
    rt->port_ = std::move(reader);
  } else if (installed == helper::HelperInstall::Runnable) {
    // The clock is made before the hook that takes a reference to it and moved into clock_
    // afterwards; moving a unique_ptr keeps the object at its address, so that reference stays
    // good.
    auto clock = std::make_unique<PollClock>();
    rt->helper_ = helper::HelperLink::Start(helperPath, error);
    if (rt->helper_ == nullptr) {
      return nullptr;
    }
    helper::ErrorCode why = helper::ErrorCode::None;
    if (!rt->helper_->OpenKeyboard(options.keyboard, why)) {
      // The hint with the default keyboard's name is given only when no device was named; a named
      // device gets its name and the helper's reason.
      if (why == helper::ErrorCode::NoKeyboard && options.keyboard.empty()) {
        error = std::string("no keyboard named \"") + kControllerKeyboardName +
                "\" in /dev/input; name the keyboard with --keyboard /dev/input/eventN";
      } else {
        error = "can't open the keyboard " + options.keyboard + ": " + helper::DescribeError(why);
      }
      return nullptr;
    }
    rt->helperHook_ = std::make_unique<helper::HelperKeyboardHook>(*rt->helper_, *clock);
    hook = rt->helperHook_.get();
    rt->clock_ = std::move(clock);
    rt->port_ = std::make_unique<helper::HelperPort>(*rt->helper_);
  } else {
    auto clock = std::make_unique<PollClock>();
    OpenKeyboardResult result = OpenKeyboardResult::NotFound;
    rt->keyboard_ = LibevdevSource::Open(options.keyboard, result, error);
    if (rt->keyboard_ == nullptr) {
      return nullptr;
    }
    rt->evdevHook_ = std::make_unique<EvdevKeyboardHook>(*rt->keyboard_, *clock);
    hook = rt->evdevHook_.get();
    rt->clock_ = std::move(clock);
    rt->port_ = std::make_unique<HardwarePort>();
  }
  rt->platform_ =
      std::make_unique<Platform>(Platform{*rt->port_, *hook, *rt->clock_, dialogs, rt->system_});
  return rt;
}

}  // namespace vane::ctl
