#include "platform/evdev/evdev_keyboard_hook.h"

#include <vector>

namespace vane {

namespace {

// Virtual-key codes of Linux key codes 1 to 88, whose set-1 make code is the key code itself.
// Keypad keys give their Num Lock-on codes; 0 marks a code with no key of its own.
constexpr uint8_t kBaseVirtualKeys[89] = {
    0,                                                           // 0
    0x1B,                                                        // 1 Esc
    '1',  '2',  '3',  '4',  '5',  '6',  '7',  '8',  '9',  '0',   // 2..11
    0xBD, 0xBB, 0x08, 0x09,                                      // 12 - = Backspace Tab
    'Q',  'W',  'E',  'R',  'T',  'Y',  'U',  'I',  'O',  'P',   // 16..25
    0xDB, 0xDD, 0x0D, 0x11,                                      // 26 [ ] Enter Ctrl
    'A',  'S',  'D',  'F',  'G',  'H',  'J',  'K',  'L',         // 30..38
    0xBA, 0xDE, 0xC0, 0x10, 0xDC,                                // 39 ; ' ` Shift backslash
    'Z',  'X',  'C',  'V',  'B',  'N',  'M',                     // 44..50
    0xBC, 0xBE, 0xBF, 0x10, 0x6A, 0x12, 0x20, 0x14,              // 51 , . / Shift * Alt Space Caps
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79,  // 59..68 F1..F10
    0x90, 0x91,                                                  // 69 Num Lock, Scroll Lock
    0x67, 0x68, 0x69, 0x6D, 0x64, 0x65, 0x66, 0x6B, 0x61, 0x62, 0x63,  // 71..81 keypad
    0x60, 0x6E,                                                        // 82 keypad 0 and .
    0,    0,    0xE2, 0x7A, 0x7B,                                      // 84, 85, 86 <>, F11, F12
};

struct ExtendedKey {
  uint16_t keyCode;
  uint8_t scanCode;
  uint8_t virtualKey;
};

// Keys a PC keyboard sends with the E0 prefix.
constexpr ExtendedKey kExtendedKeys[] = {
    {KEY_KPENTER, 0x1C, 0x0D},  {KEY_RIGHTCTRL, 0x1D, 0x11}, {KEY_KPSLASH, 0x35, 0x6F},
    {KEY_SYSRQ, 0x37, 0x2C},    {KEY_RIGHTALT, 0x38, 0x12},  {KEY_HOME, 0x47, 0x24},
    {KEY_UP, 0x48, 0x26},       {KEY_PAGEUP, 0x49, 0x21},    {KEY_LEFT, 0x4B, 0x25},
    {KEY_RIGHT, 0x4D, 0x27},    {KEY_END, 0x4F, 0x23},       {KEY_DOWN, 0x50, 0x28},
    {KEY_PAGEDOWN, 0x51, 0x22}, {KEY_INSERT, 0x52, 0x2D},    {KEY_DELETE, 0x53, 0x2E},
    {KEY_LEFTMETA, 0x5B, 0x5B}, {KEY_RIGHTMETA, 0x5C, 0x5C}, {KEY_COMPOSE, 0x5D, 0x5D},
};

constexpr uint32_t kExtendedBit = 1u << 24;  // lParam bit 24: an E0 key
// The AT keyboard driver reports an E0 key's scan code with this bit set.
constexpr int32_t kAtExtendedScan = 0x80;

}  // namespace

std::optional<KeyIdentity> KeyFromKeyCode(uint16_t keyCode) {
  if (keyCode < sizeof kBaseVirtualKeys && kBaseVirtualKeys[keyCode] != 0) {
    return KeyIdentity{static_cast<uint8_t>(keyCode), false, kBaseVirtualKeys[keyCode]};
  }
  for (const ExtendedKey &k : kExtendedKeys) {
    if (k.keyCode == keyCode) {
      return KeyIdentity{k.scanCode, true, k.virtualKey};
    }
  }
  return std::nullopt;
}

EvdevKeyboardHook::EvdevKeyboardHook(EvdevSource &source, FdWatcher &watcher)
    : source_(source), watcher_(watcher) {}

EvdevKeyboardHook::~EvdevKeyboardHook() {
  Release();
}

bool EvdevKeyboardHook::Install(HookProc proc) {
  if (proc_) {
    return false;
  }
  // Keys typed before the transaction began are no reply: they stay with whoever had them.
  std::vector<input_event> stale;
  if (!source_.ReadAvailable(stale)) {
    deviceLost_ = true;
  }
  proc_ = std::move(proc);
  pendingScan_.reset();
  if (!deviceLost_) {
    grabbed_ = source_.Grab(true);
    grabRefused_ = grabRefused_ || !grabbed_;
    watcher_.Watch(source_.Fd(), [this] { Pump(); });
    watching_ = true;
  }
  return true;
}

void EvdevKeyboardHook::Remove() {
  Release();
  proc_ = nullptr;
}

void EvdevKeyboardHook::Release() {
  if (watching_) {
    watcher_.Unwatch(source_.Fd());
    watching_ = false;
  }
  if (grabbed_) {
    source_.Grab(false);
    grabbed_ = false;
  }
}

void EvdevKeyboardHook::Pump() {
  std::vector<input_event> events;
  const bool alive = source_.ReadAvailable(events);
  for (const input_event &e : events) {
    if (!proc_) {
      break;
    }
    if (e.type == EV_MSC && e.code == MSC_SCAN) {
      pendingScan_ = e.value;
    } else if (e.type == EV_KEY) {
      Deliver(e);
      pendingScan_.reset();
    } else if (e.type == EV_SYN) {
      pendingScan_.reset();
    }
  }
  if (!alive) {
    deviceLost_ = true;
    Release();
  }
}

void EvdevKeyboardHook::Deliver(const input_event &key) {
  const std::optional<KeyIdentity> known = KeyFromKeyCode(key.code);
  KeyIdentity id = known.value_or(KeyIdentity{});
  // Only a scan code of one byte is a set-1 code; other keyboards report HID usages here.
  if (pendingScan_ && *pendingScan_ > 0 && *pendingScan_ <= 0xFF) {
    id.scanCode = static_cast<uint8_t>(*pendingScan_ & 0x7F);
    id.extended = (*pendingScan_ & kAtExtendedScan) != 0;
  } else if (!known) {
    return;  // neither the keyboard nor the table can say which key it was
  }
  const bool release = key.value == 0;
  uint32_t lParam = MakeKeyLParam(id.scanCode, release);
  if (key.value == 2) {
    lParam |= kKeyPrevDownBit;  // a repeat: the key was down already
  }
  if (id.extended) {
    lParam |= kExtendedBit;
  }
  proc_(kHookAction, id.virtualKey, lParam);
}

}  // namespace vane
