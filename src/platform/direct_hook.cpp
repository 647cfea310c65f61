#include "platform/direct_hook.h"

namespace vane {

bool DirectHook::Install(HookProc proc) {
  if (proc_) {
    return false;
  }
  proc_ = std::move(proc);
  ++installs_;
  return true;
}

void DirectHook::Remove() {
  proc_ = nullptr;
}

int32_t DirectHook::CallNext(int32_t, uint32_t, uint32_t) {
  return 0;
}

void DirectHook::Type(const KeyStroke &key) {
  int32_t swallowed = 0;
  if (proc_) {
    // Copy: the procedure may remove the hook while it runs.
    HookProc proc = proc_;
    swallowed = proc(kHookAction, key.virtualKey, MakeKeyLParam(key.scanCode, key.release));
  }
  if (swallowed == 0) {
    reachedWindows_.push_back(key);
  }
}

}  // namespace vane
