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
  if (!options.virtualReader.empty()) {
    if (options.virtualTime) {
      rt->clock_ = std::make_unique<VirtualClock>();
    } else {
      rt->clock_ = std::make_unique<PollClock>();
    }
    auto reader = std::make_unique<VirtualReader>(*rt->clock_, rt->directHook_,
                                                  LoadReaderState(options.virtualReader));
    reader->AttachStateFile(options.virtualReader);
    rt->reader_ = reader.get();
    rt->port_ = std::move(reader);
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
