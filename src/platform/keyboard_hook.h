#pragma once

#include <cstdint>
#include <functional>

namespace vane {

// A keyboard hook on the program's own thread, in the shape the device protocol was built on:
// code 0 means "a key message is being taken from the queue", wParam carries the virtual-key
// code and lParam the repeat count (bits 0-15), the set-1 scan code (bits 16-23), the extended
// flag (bit 24), the previous state (bit 30) and the transition (bit 31, set for a release).
// A nonzero return value swallows the event; zero lets it go on to the windows.
using HookProc = std::function<int32_t(int32_t code, uint32_t wParam, uint32_t lParam)>;

inline constexpr int32_t kHookAction = 0;  // code of a key message being removed from the queue
inline constexpr uint32_t kKeyReleaseBit = 0x80000000u;   // lParam bit 31: key released
inline constexpr uint32_t kKeyPrevDownBit = 0x40000000u;  // lParam bit 30: key was down

// One keystroke as a keyboard produces it.
struct KeyStroke {
  uint8_t scanCode = 0;    // PS/2 set-1 make code
  uint8_t virtualKey = 0;  // virtual-key code the OS reports for it
  bool release = false;
};

inline uint32_t MakeKeyLParam(uint8_t scanCode, bool release) {
  uint32_t l = 1u | (static_cast<uint32_t>(scanCode) << 16);
  if (release) {
    l |= kKeyReleaseBit | kKeyPrevDownBit;
  }
  return l;
}

class KeyboardHook {
 public:
  virtual ~KeyboardHook() = default;
  // Installs proc as the program's hook. Returns false when a hook is installed already.
  virtual bool Install(HookProc proc) = 0;
  virtual void Remove() = 0;
  virtual bool Installed() const = 0;
  // Hands an event on to the rest of the chain; the result is what the chain returns
  // (0: the event goes on to the windows).
  virtual int32_t CallNext(int32_t code, uint32_t wParam, uint32_t lParam) = 0;
};

// Where a (simulated) keyboard types its keys: through the OS into the hook path.
class KeySink {
 public:
  virtual ~KeySink() = default;
  virtual void Type(const KeyStroke &key) = 0;
};

}  // namespace vane
