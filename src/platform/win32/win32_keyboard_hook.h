#pragma once

#include <cstdint>

#include "platform/keyboard_hook.h"

namespace vane {

// The thread keyboard hook of Windows: SetWindowsHookExA(WH_KEYBOARD) on the calling thread,
// no module handle. The system calls it whenever the thread's message loop takes a key message
// from its queue; code, wParam and lParam reach the procedure as the system passes them, and its
// result goes back to the system unchanged (nonzero swallows the key).
class Win32KeyboardHook : public KeyboardHook {
 public:
  ~Win32KeyboardHook() override;
  // False when this or another Win32KeyboardHook of the process is installed, or the system
  // refuses the hook.
  bool Install(HookProc proc) override;
  void Remove() override;
  bool Installed() const override;
  int32_t CallNext(int32_t code, uint32_t wParam, uint32_t lParam) override;

 private:
  void *handle_ = nullptr;
  HookProc proc_;
};

// How a simulated keyboard types in a Windows program. A key becomes a WM_KEYDOWN or WM_KEYUP
// posted to the thread's focus window (else its active window, else its first visible top-level
// window), its scan code in lParam bits 16-23, so the thread's hook meets it as it meets a
// keyboard's key. With no window the keystroke is lost, as with no program listening.
//
// Wine calls a thread's WH_KEYBOARD hook only for input that comes from the keyboard, never for
// a posted key message (Windows calls it for both), so under Wine the key is typed as input
// with SendInput instead; it then reaches the window that has the focus on the desktop.
class Win32KeySink : public KeySink {
 public:
  Win32KeySink();
  void Type(const KeyStroke &key) override;
  int Dropped() const { return dropped_; }
  // Whether keys go in as input (under Wine) rather than as posted messages.
  bool TypesAsInput() const { return asInput_; }

 private:
  bool asInput_;
  int dropped_ = 0;
};

// True when the process runs under Wine rather than on Windows.
bool RunningUnderWine();

}  // namespace vane
