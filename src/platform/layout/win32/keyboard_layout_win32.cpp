// The keyboard-layout back-end of Windows: the system's own layouts through user32. A layout is
// read whole when it is loaded: what every key types in every modifier state, and what each dead
// key makes of the key after it. The two hosts of a preview then keep dead keys apart, which
// the one dead-key state the system keeps per thread could not do, and a layout the user has
// not installed is unloaded again at once rather than left in the user's language bar.
#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>

#include "platform/layout/keyboard_layout.h"
#include "platform/layout/layout_backend.h"
#include "platform/win32/windows_api.h"

namespace vane::platform {

namespace {

// The modifier states a layout is read in; AltGr is Ctrl with Alt, as Windows makes it.
enum : unsigned { kShift = 1, kCtrl = 2, kAlt = 4, kCaps = 8, kStates = 16 };
// The states that type a character without Ctrl, by XKB level: plain, Shift, AltGr, both.
constexpr unsigned kLevelStates[] = {0, kShift, kCtrl | kAlt, kShift | kCtrl | kAlt};
constexpr Set2Key kRightAlt = 0xE011;

// What a key gives in one state: text, or the accent of a dead key that waits for the next.
struct Output {
  std::u32string text;
  bool dead = false;
};

// Extended keys and Pause: the same virtual key in every layout.
UINT FixedVirtualKey(uint16_t set1) {
  switch (set1) {
    case 0xE01C:
      return VK_RETURN;
    case 0xE01D:
      return VK_RCONTROL;
    case 0xE035:
      return VK_DIVIDE;
    case 0xE037:
      return VK_SNAPSHOT;
    case 0xE038:
      return VK_RMENU;
    case 0xE047:
      return VK_HOME;
    case 0xE048:
      return VK_UP;
    case 0xE049:
      return VK_PRIOR;
    case 0xE04B:
      return VK_LEFT;
    case 0xE04D:
      return VK_RIGHT;
    case 0xE04F:
      return VK_END;
    case 0xE050:
      return VK_DOWN;
    case 0xE051:
      return VK_NEXT;
    case 0xE052:
      return VK_INSERT;
    case 0xE053:
      return VK_DELETE;
    case 0xE05B:
      return VK_LWIN;
    case 0xE05C:
      return VK_RWIN;
    case 0xE05D:
      return VK_APPS;
    case 0xE11D:
      return VK_PAUSE;
    default:
      return 0;
  }
}

// The keypad's digit keys with Num Lock on: what the keyboard driver makes of them.
UINT NumLockVirtualKey(uint16_t set1) {
  static constexpr std::pair<uint16_t, UINT> kDigits[] = {
      {0x47, VK_NUMPAD7}, {0x48, VK_NUMPAD8}, {0x49, VK_NUMPAD9}, {0x4B, VK_NUMPAD4},
      {0x4C, VK_NUMPAD5}, {0x4D, VK_NUMPAD6}, {0x4F, VK_NUMPAD1}, {0x50, VK_NUMPAD2},
      {0x51, VK_NUMPAD3}, {0x52, VK_NUMPAD0}, {0x53, VK_DECIMAL}};
  for (const auto &[code, vk] : kDigits) {
    if (code == set1) {
      return vk;
    }
  }
  return 0;
}

// A key that types nothing is named as XKB names it, so a preview reads the same on Linux.
std::string KeyName(UINT vk, bool keypad) {
  if (vk >= VK_F1 && vk <= VK_F24) {
    return "F" + std::to_string(vk - VK_F1 + 1);
  }
  static const std::map<UINT, const char *> kNames = {{VK_HOME, "Home"},
                                                      {VK_UP, "Up"},
                                                      {VK_PRIOR, "Prior"},
                                                      {VK_LEFT, "Left"},
                                                      {VK_CLEAR, "Begin"},
                                                      {VK_RIGHT, "Right"},
                                                      {VK_END, "End"},
                                                      {VK_DOWN, "Down"},
                                                      {VK_NEXT, "Next"},
                                                      {VK_INSERT, "Insert"},
                                                      {VK_DELETE, "Delete"},
                                                      {VK_SNAPSHOT, "Print"},
                                                      {VK_SCROLL, "Scroll_Lock"},
                                                      {VK_PAUSE, "Pause"},
                                                      {VK_APPS, "Menu"},
                                                      {VK_BACK, "BackSpace"},
                                                      {VK_RETURN, "Return"},
                                                      {VK_TAB, "Tab"},
                                                      {VK_ESCAPE, "Escape"},
                                                      {VK_CONVERT, "Henkan_Mode"},
                                                      {VK_NONCONVERT, "Muhenkan"},
                                                      {VK_KANA, "Hiragana_Katakana"}};
  const auto it = kNames.find(vk);
  if (it == kNames.end()) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "VK %02X", vk);
    return buf;
  }
  // Keypad keys with Num Lock off are the keypad's own keys in XKB: KP_Home, KP_Delete.
  return (keypad ? "KP_" : "") + std::string(it->second);
}

std::u32string FromUtf16(const wchar_t *text, int length) {
  std::u32string out;
  for (int i = 0; i < length; ++i) {
    const char32_t unit = static_cast<char16_t>(text[i]);
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < length) {
      out += 0x10000 + ((unit - 0xD800) << 10) + (static_cast<char16_t>(text[++i]) - 0xDC00);
    } else {
      out += unit;
    }
  }
  return out;
}

std::string ToUtf8(const std::u32string &text) {
  std::string out;
  for (const char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// One key through the layout, as ToUnicodeEx answers it in that modifier state with Num Lock
// on. A dead key stays pending in the thread's state for the next call.
int Translate(HKL hkl, UINT vk, uint16_t set1, unsigned state, std::u32string &text) {
  BYTE keys[256] = {};
  const auto down = [&keys](std::initializer_list<UINT> vks) {
    for (const UINT k : vks) {
      keys[k] = 0x80;
    }
  };
  if (state & kShift) {
    down({VK_SHIFT, VK_LSHIFT});
  }
  if (state & kCtrl) {
    down({VK_CONTROL, VK_LCONTROL});
  }
  if (state & kAlt) {
    down({VK_MENU, static_cast<UINT>((state & kCtrl) ? VK_RMENU : VK_LMENU)});
  }
  if (state & kCaps) {
    keys[VK_CAPITAL] = 0x01;
  }
  keys[VK_NUMLOCK] = 0x01;
  wchar_t buf[16];
  const int n = ToUnicodeEx(vk, set1 & 0xFF, keys, buf, 16, 0, hkl);
  text = FromUtf16(buf, n < 0 ? 1 : n);
  return n;
}

// Ends a pending dead key, so the next translation starts afresh.
void ClearDeadKey(HKL hkl) {
  std::u32string ignored;
  for (int i = 0; i < 4 && Translate(hkl, VK_SPACE, 0x39, 0, ignored) < 0; ++i) {
  }
}

}  // namespace

struct KeyboardLayout::Impl {
  struct Key {
    const KeyWire *wire = nullptr;
    UINT vk = 0;         // 0: the layout has no such key
    UINT numLockVk = 0;  // a keypad digit key's with Num Lock on; vk for every other key
    std::array<Output, kStates> out;  // numLockVk's, by modifier state
  };
  std::vector<Key> keys;  // KeyWiring()'s order
  bool altGr = false;     // the right Alt key is AltGr
  // What a dead key (key, state) makes of the next key (key, state) that types.
  std::map<std::tuple<size_t, unsigned, size_t, unsigned>, std::u32string> composed;

  struct Choice {
    size_t key = 0;
    int level = 0;
  };
  std::map<char32_t, Choice> byChar;  // main-block keys that type a character
  std::map<char32_t, Choice> byDead;  // dead keys, by the accent they show

  bool Better(const Choice &a, const Choice &b) const {
    return a.level != b.level ? a.level < b.level
                              : keys[a.key].wire->evdev < keys[b.key].wire->evdev;
  }

  static void Offer(std::map<char32_t, Choice> &table, char32_t c, const Choice &choice,
                    const Impl &self) {
    auto [it, fresh] = table.emplace(c, choice);
    if (!fresh && self.Better(choice, it->second)) {
      it->second = choice;
    }
  }

  void Read(HKL hkl) {
    for (const KeyWire &wire : KeyWiring()) {
      Key key;
      key.wire = &wire;
      if ((wire.set1 & 0xFF00) != 0) {
        key.vk = FixedVirtualKey(wire.set1);
      } else {
        key.vk = MapVirtualKeyExW(wire.set1, MAPVK_VSC_TO_VK_EX, hkl);
        // Left and right modifiers are told apart by their key; a layout answering with the
        // generic code still means the key it was asked for.
        if (key.vk == VK_SHIFT) {
          key.vk = wire.set1 == 0x36 ? VK_RSHIFT : VK_LSHIFT;
        } else if (key.vk == VK_CONTROL) {
          key.vk = VK_LCONTROL;
        } else if (key.vk == VK_MENU) {
          key.vk = VK_LMENU;
        }
      }
      const UINT digit = wire.keypad ? NumLockVirtualKey(wire.set1) : 0;
      key.numLockVk = digit != 0 ? digit : key.vk;
      if (key.numLockVk != 0) {
        for (unsigned state = 0; state < kStates; ++state) {
          Output &o = key.out[state];
          o.dead = Translate(hkl, key.numLockVk, wire.set1, state, o.text) < 0;
          if (o.dead) {
            ClearDeadKey(hkl);
          }
        }
      }
      keys.push_back(key);
    }
    for (size_t k = 0; k < keys.size(); ++k) {
      if (keys[k].wire->keypad) {
        continue;  // a reader types its characters on the main keys
      }
      for (int level = 0; level < 4; ++level) {
        const Output &o = keys[k].out[kLevelStates[level]];
        if (level >= 2 && !o.text.empty()) {
          altGr = true;
        }
        if (o.text.size() != 1) {
          continue;
        }
        if (o.dead) {
          Offer(byDead, o.text[0], {k, level}, *this);
        } else if (o.text[0] >= 0x20 && o.text[0] != 0x7F) {
          Offer(byChar, o.text[0], {k, level}, *this);
        }
      }
    }
    for (size_t d = 0; d < keys.size(); ++d) {
      for (unsigned ds = 0; ds < kStates; ++ds) {
        if (!keys[d].out[ds].dead) {
          continue;
        }
        for (size_t b = 0; b < keys.size(); ++b) {
          for (unsigned bs = 0; bs < kStates; ++bs) {
            if (keys[b].out[bs].text.empty()) {
              continue;
            }
            std::u32string ignored, text;
            Translate(hkl, keys[d].numLockVk, keys[d].wire->set1, ds, ignored);
            if (Translate(hkl, keys[b].numLockVk, keys[b].wire->set1, bs, text) < 0) {
              ClearDeadKey(hkl);
            }
            composed[{d, ds, b, bs}] = text;
          }
        }
      }
    }
  }

  std::optional<KeyPress> Press(const Choice &c) const {
    KeyPress p;
    p.key = keys[c.key].wire->set2;
    if (c.level & 1) {
      p.modifiers.push_back(kLeftShift);
    }
    if (c.level >= 2) {
      if (!altGr) {
        return std::nullopt;
      }
      p.modifiers.push_back(kRightAlt);
    }
    return p;
  }
};

KeyboardLayout::KeyboardLayout(std::string name)
    : name_(std::move(name)), impl_(std::make_unique<Impl>()) {}
KeyboardLayout::~KeyboardLayout() = default;

std::shared_ptr<const KeyboardLayout> KeyboardLayout::Load(const std::string &layout,
                                                           std::string *error) {
  static std::map<std::string, std::shared_ptr<const KeyboardLayout>> loaded;
  if (const auto it = loaded.find(layout); it != loaded.end()) {
    return it->second;
  }
  const auto fail = [&](const std::string &why) -> std::shared_ptr<const KeyboardLayout> {
    if (error != nullptr) {
      *error = why;
    }
    return nullptr;
  };
  const LanguageLayout *language = nullptr;
  for (const LanguageLayout &l : ReaderLanguages()) {
    if (layout == l.layout) {
      language = &l;
    }
  }
  if (language == nullptr) {
    return fail("\"" + layout + "\" is no keyboard layout name (such as us, de, jp).");
  }
  HKL before[64];
  const int count = GetKeyboardLayoutList(64, before);
  const HKL hkl = LoadKeyboardLayoutA(language->klid, KLF_NOTELLSHELL);
  // For a layout it does not have, Windows hands back another one: the language says which.
  const auto languageId = static_cast<WORD>(std::stoul(language->klid, nullptr, 16));
  if (hkl == nullptr || LOWORD(reinterpret_cast<UINT_PTR>(hkl)) != languageId) {
    return fail("Windows has no keyboard layout \"" + layout + "\" (" + language->klid + ").");
  }
  std::shared_ptr<KeyboardLayout> result(new KeyboardLayout(layout));
  result->impl_->Read(hkl);
  if (std::find(before, before + std::max(count, 0), hkl) == before + std::max(count, 0)) {
    UnloadKeyboardLayout(hkl);
  }
  loaded.emplace(layout, result);
  return result;
}

std::optional<KeyPress> PressFor(const KeyboardLayout::Impl &layout, char32_t c) {
  const auto it = layout.byChar.find(c);
  return it == layout.byChar.end() ? std::nullopt : layout.Press(it->second);
}

std::optional<Set2Key> ControlKeyFor(const KeyboardLayout::Impl &layout, char32_t c) {
  const UINT vk = c == U'\r' ? VK_RETURN : c == U'\t' ? VK_TAB : c == U'\b' ? VK_BACK : VK_ESCAPE;
  const KeyboardLayout::Impl::Key *best = nullptr;
  for (const KeyboardLayout::Impl::Key &key : layout.keys) {
    if (key.vk == vk && !key.wire->keypad && (!best || key.wire->evdev < best->wire->evdev)) {
      best = &key;
    }
  }
  return best ? std::optional(best->wire->set2) : std::nullopt;
}

std::optional<KeyPress> DeadKeyFor(const KeyboardLayout::Impl &layout, char32_t c) {
  // A dead key shows its accent in the Latin-1 form where there is one; the reader's ASCII
  // apostrophe and quote stand for the acute and the diaeresis.
  static constexpr std::pair<char32_t, char32_t> kShown[] = {
      {U'\'', U'\u00B4'}, {U'"', U'\u00A8'}, {U'\'', U'\''}, {U'"', U'"'}};
  std::vector<char32_t> accents = {c};
  for (const auto &[reader, shown] : kShown) {
    if (reader == c && shown != c) {
      accents.push_back(shown);
    }
  }
  for (const char32_t accent : accents) {
    if (const auto it = layout.byDead.find(accent); it != layout.byDead.end()) {
      return layout.Press(it->second);
    }
  }
  return std::nullopt;
}

struct HostKeyboard::State {
  std::array<bool, 256> held = {};  // modifier keys down, by virtual key
  bool capsLock = false;
  bool numLock = true;  // on, as on a till
  std::optional<std::pair<size_t, unsigned>> dead;

  unsigned Modifiers(bool altGr) const {
    unsigned m = capsLock ? unsigned{kCaps} : 0u;
    if (held[VK_LSHIFT] || held[VK_RSHIFT]) {
      m |= kShift;
    }
    if (held[VK_LCONTROL] || held[VK_RCONTROL] || (altGr && held[VK_RMENU])) {
      m |= kCtrl;
    }
    if (held[VK_LMENU] || held[VK_RMENU]) {
      m |= kAlt;
    }
    return m;
  }
};

HostKeyboard::HostKeyboard(std::shared_ptr<const KeyboardLayout> layout)
    : layout_(std::move(layout)), state_(std::make_unique<State>()) {}
HostKeyboard::~HostKeyboard() = default;

std::string HostKeyboard::Feed(Set2Key key, bool make) {
  const KeyboardLayout::Impl &m = *layout_->impl_;
  const KeyWire *wire = WireForSet2(key);
  if (wire == nullptr) {
    return make ? "{no key " + Set2Text(key, true) + "}" : "";
  }
  const size_t index = static_cast<size_t>(wire - KeyWiring().data());
  const KeyboardLayout::Impl::Key &k = m.keys[index];
  State &st = *state_;
  const unsigned mods = st.Modifiers(m.altGr);
  // With Shift held the keypad's digit keys are its arrows again, as with Num Lock off.
  const bool digit = k.numLockVk != k.vk && st.numLock && !(mods & kShift);
  const UINT vk = digit ? k.numLockVk : k.vk;
  switch (vk) {
    case 0:
      return "";
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
      st.held[vk] = make;
      return "";
    case VK_CAPITAL:
      st.capsLock ^= make;
      return "";
    case VK_NUMLOCK:
      st.numLock ^= make;
      return "";
    default:
      break;
  }
  if (!make) {
    return "";
  }
  // Alt alone types the key's character as a command, not as text.
  const bool altHeld = (mods & kAlt) && !(mods & kCtrl);
  const unsigned state = altHeld ? mods & ~kAlt : mods;
  const bool typing = k.numLockVk == vk;
  const Output none;
  const Output &o = typing ? k.out[state] : none;
  std::u32string text = o.text;
  if (st.dead && !o.text.empty()) {
    const auto it = m.composed.find({st.dead->first, st.dead->second, index, state});
    if (it != m.composed.end()) {
      text = it->second;
    }
    st.dead.reset();
  } else if (o.dead) {
    st.dead = {index, state};
    return "";
  }
  if (text.empty() || text == U"\x7f") {
    return "{" + KeyName(vk, wire->keypad && !digit && (wire->set1 & 0xFF00) == 0) + "}";
  }
  const std::string utf8 = ToUtf8(text);
  return altHeld ? "{Alt " + utf8 + "}" : utf8;
}

}  // namespace vane::platform
