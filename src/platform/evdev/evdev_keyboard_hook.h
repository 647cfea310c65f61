#pragma once

#include <linux/input.h>

#include <cstdint>
#include <optional>

#include "platform/evdev/evdev_source.h"
#include "platform/fd_watcher.h"
#include "platform/keyboard_hook.h"

namespace vane {

// A key as the other back-ends hand it to a hook: set-1 scan code, extended flag and the
// virtual-key code.
struct KeyIdentity {
  uint8_t scanCode = 0;
  bool extended = false;
  uint8_t virtualKey = 0;
};

// The key for a Linux key code (KEY_*): the set-1 make code (for codes 1 to 88 the code itself),
// the extended flag of the E0 keys, and the virtual-key code with Num Lock on. nullopt for a key
// the PC keyboard has no scan code for.
std::optional<KeyIdentity> KeyFromKeyCode(uint16_t keyCode);

// The keyboard hook of a program without a window: the reader's reply keys are read from the
// evdev device of the keyboard they are typed on. While a hook is installed (a transaction is
// waiting) the device is grabbed, so the reply keys reach no other program; every way out of
// the transaction (Remove, the device going away, the end of this object) releases it.
//
// Each key press, repeat and release goes to the hook procedure once, as code 0 with the
// virtual-key code and an lParam carrying the set-1 scan code: the one the keyboard reported
// (MSC_SCAN of the AT keyboard, its E0 keys flagged 0x80) or, when none came with the key, the
// one the key-code table gives. Keys typed while no hook is installed are left to the system.
class EvdevKeyboardHook : public KeyboardHook {
 public:
  // source and watcher must outlive the hook.
  EvdevKeyboardHook(EvdevSource &source, FdWatcher &watcher);
  ~EvdevKeyboardHook() override;
  EvdevKeyboardHook(const EvdevKeyboardHook &) = delete;
  EvdevKeyboardHook &operator=(const EvdevKeyboardHook &) = delete;

  bool Install(HookProc proc) override;
  void Remove() override;
  bool Installed() const override { return static_cast<bool>(proc_); }
  // With the device grabbed nothing is further down the chain.
  int32_t CallNext(int32_t, uint32_t, uint32_t) override { return 0; }

  // Reads what the device has and hands the keys to the hook; the watcher calls it.
  void Pump();

  bool Grabbed() const { return grabbed_; }
  // The grab was refused at least once (another program holds the keyboard).
  bool GrabRefused() const { return grabRefused_; }
  // The device went away during a transaction.
  bool DeviceLost() const { return deviceLost_; }

 private:
  void Deliver(const input_event &key);
  void Release();

  EvdevSource &source_;
  FdWatcher &watcher_;
  HookProc proc_;
  std::optional<int32_t> pendingScan_;  // MSC_SCAN of the key event it precedes
  bool grabbed_ = false;
  bool watching_ = false;
  bool grabRefused_ = false;
  bool deviceLost_ = false;
};

}  // namespace vane
