#pragma once

#include <vector>

#include "platform/keyboard_hook.h"

namespace vane {

// The hook path without an OS: a simulated keyboard types straight into the installed hook
// procedure. Keys that no hook swallows "reach the windows" and are recorded there.
class DirectHook : public KeyboardHook, public KeySink {
 public:
  bool Install(HookProc proc) override;
  void Remove() override;
  bool Installed() const override { return static_cast<bool>(proc_); }
  int32_t CallNext(int32_t code, uint32_t wParam, uint32_t lParam) override;

  void Type(const KeyStroke &key) override;

  // Keys that went past the hook to the windows.
  const std::vector<KeyStroke> &ReachedWindows() const { return reachedWindows_; }
  int Installs() const { return installs_; }

 private:
  HookProc proc_;
  std::vector<KeyStroke> reachedWindows_;
  int installs_ = 0;
};

}  // namespace vane
