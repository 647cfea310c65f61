// The keyboard-layout back-end of Linux: libxkbcommon with the system's XKB data.
#include "platform/layout/keyboard_layout.h"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <bit>
#include <map>

#include "platform/layout/layout_backend.h"

namespace vane::platform {

namespace {

// XKB numbers each key by its Linux evdev number plus this offset, so a KeyWire with evdev 30 is
// keycode 38 here; WireForKeycode and Feed convert in opposite directions with it.
constexpr xkb_keycode_t kEvdevOffset = 8;

// Walks KeyWiring() in order and returns the first entry whose shifted evdev number matches;
// nullptr for keycodes the keymap has but no wired key sends, which Index then skips.
const KeyWire *WireForKeycode(xkb_keycode_t keycode) {
  for (const KeyWire &w : KeyWiring()) {
    if (w.evdev + kEvdevOffset == keycode) {
      return &w;
    }
  }
  return nullptr;
}

// Accents some layouts have only as dead keys; the reader types the dead key, then space.
struct DeadAccent {
  char32_t c;
  xkb_keysym_t dead;
};
// The ASCII apostrophe and quote look up the same dead keysyms as the Latin-1 acute and diaeresis,
// so a reader asking for either form finds the layout's one dead key.
constexpr DeadAccent kDeadAccents[] = {
    {U'^', XKB_KEY_dead_circumflex},     {U'`', XKB_KEY_dead_grave},
    {U'~', XKB_KEY_dead_tilde},          {U'\'', XKB_KEY_dead_acute},
    {U'"', XKB_KEY_dead_diaeresis},      {U'\u00B4', XKB_KEY_dead_acute},
    {U'\u00A8', XKB_KEY_dead_diaeresis},
};

// Control characters that have a key of their own.
struct ControlKey {
  char32_t c;
  xkb_keysym_t sym;
};
constexpr ControlKey kControlKeys[] = {{U'\r', XKB_KEY_Return},
                                       {U'\t', XKB_KEY_Tab},
                                       {U'\b', XKB_KEY_BackSpace},
                                       {U'\x1b', XKB_KEY_Escape}};

// Built once on first call and kept for the run; may be nullptr if the library cannot start, which
// Load reports before using it.
xkb_context *Context() {
  // One context for the run, blind to the XKB_DEFAULT_* variables so a preview depends only on
  // the layouts it names.
  static xkb_context *context = [] {
    xkb_context *c = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    // A layout that is not there is reported to the caller; the library's own log would only
    // repeat it on standard error.
    if (c != nullptr) {
      xkb_context_set_log_level(c, XKB_LOG_LEVEL_CRITICAL);
    }
    return c;
  }();
  return context;
}

// The compose locale is fixed, not taken from the environment, so every host gets the same
// sequences; nullptr when the context or the locale's table is missing, and HostKeyboard then has
// no compose state.
xkb_compose_table *ComposeTable() {
  // Dead keys need the compose sequences of a UTF-8 locale; without them a dead key types
  // nothing, which the preview then shows as a lost character.
  static xkb_compose_table *table =
      Context() ? xkb_compose_table_new_from_locale(Context(), "en_US.UTF-8",
                                                    XKB_COMPOSE_COMPILE_NO_FLAGS)
                : nullptr;
  return table;
}

// Feed types nothing for these keysyms, but still passes their makes and breaks to the xkb state
// so later keys see them.
bool IsModifierSym(xkb_keysym_t sym) {
  return (sym >= XKB_KEY_Shift_L && sym <= XKB_KEY_Hyper_R) ||
         (sym >= XKB_KEY_ISO_Lock && sym <= XKB_KEY_ISO_Level5_Lock) ||
         sym == XKB_KEY_Mode_switch || sym == XKB_KEY_Num_Lock;
}

}  // namespace

// Owns the keymap, released in the destructor; Load fills it with Index once, and every later
// lookup only reads the maps.
struct KeyboardLayout::Impl {
  xkb_keymap *keymap = nullptr;
  // The cheapest press for each keysym: fewest levels up, then the lowest keycode.
  struct Choice {
    xkb_keycode_t keycode = 0;
    xkb_level_index_t level = 0;
    xkb_mod_mask_t mods = 0;
  };
  std::map<xkb_keysym_t, Choice> bySym;
  std::map<char32_t, Choice> byChar;
  // Each is one bit, or 0 when the keymap has no modifier of that name, so a test against it is
  // always false.
  xkb_mod_mask_t shift = 0, levelThree = 0, control = 0, alt = 0, numLock = 0;

  ~Impl() { xkb_keymap_unref(keymap); }

  static bool Better(const Choice &a, const Choice &b) {
    return a.level != b.level ? a.level < b.level : a.keycode < b.keycode;
  }

  void Index() {
    const auto mask = [this](const char *name) -> xkb_mod_mask_t {
      const xkb_mod_index_t i = xkb_keymap_mod_get_index(keymap, name);
      return i == XKB_MOD_INVALID ? 0 : xkb_mod_mask_t{1} << i;
    };
    shift = mask(XKB_MOD_NAME_SHIFT);
    control = mask(XKB_MOD_NAME_CTRL);
    alt = mask(XKB_MOD_NAME_ALT);
    numLock = mask(XKB_MOD_NAME_NUM);
    levelThree = mask("Mod5");
    // Only levels reachable with Shift and the level-three modifier alone are indexed; a level
    // that needs Ctrl, Alt or Num Lock is skipped.
    const xkb_mod_mask_t typeable = shift | levelThree;
    for (xkb_keycode_t kc = xkb_keymap_min_keycode(keymap); kc <= xkb_keymap_max_keycode(keymap);
         ++kc) {
      const KeyWire *wire = WireForKeycode(kc);
      if (wire == nullptr) {
        continue;
      }
      // Only the first layout group of the keymap is read.
      const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap, kc, 0);
      for (xkb_level_index_t level = 0; level < levels; ++level) {
        xkb_mod_mask_t masks[16];
        const size_t n = xkb_keymap_key_get_mods_for_level(keymap, kc, 0, level, masks, 16);
        std::optional<xkb_mod_mask_t> mods;
        // Of all modifier combinations that select this level, the one with the fewest bits wins;
        // level 0 is reached by mask 0, so an unshifted key always gives an empty modifier list.
        for (size_t i = 0; i < n; ++i) {
          if ((masks[i] & ~typeable) == 0 &&
              (!mods || std::popcount(masks[i]) < std::popcount(*mods))) {
            mods = masks[i];
          }
        }
        if (!mods) {
          continue;
        }
        const xkb_keysym_t *syms = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(keymap, kc, 0, level, &syms);
        for (int i = 0; i < count; ++i) {
          // Better compares level first and keycode second; the modifier mask takes no part, so
          // two keys on the same level are ranked by keycode alone.
          const Choice c{kc, level, *mods};
          auto [it, fresh] = bySym.emplace(syms[i], c);
          if (!fresh && Better(c, it->second)) {
            it->second = c;
          }
          // Keypad keys type digits only with Num Lock; a reader types them on the main keys.
          const char32_t u = wire->keypad ? 0 : xkb_keysym_to_utf32(syms[i]);
          if (u >= 0x20 && u != 0x7F) {
            auto [ct, cfresh] = byChar.emplace(u, c);
            if (!cfresh && Better(c, ct->second)) {
              ct->second = c;
            }
          }
        }
      }
    }
  }

  // Only a keysym whose cheapest press is unmodified counts, so a key that gives the keysym only
  // with Shift yields nullopt.
  std::optional<Set2Key> KeyFor(xkb_keysym_t sym) const {
    const auto it = bySym.find(sym);
    if (it == bySym.end() || it->second.mods != 0) {
      return std::nullopt;
    }
    return WireForKeycode(it->second.keycode)->set2;
  }

  // The level-three modifier is pressed through whichever key gives ISO_Level3_Shift with no
  // modifiers; a layout without one cannot type level-three characters, and the whole press is
  // nullopt.
  std::optional<KeyPress> Press(const Choice &c) const {
    KeyPress p;
    p.key = WireForKeycode(c.keycode)->set2;
    if (c.mods & shift) {
      p.modifiers.push_back(kLeftShift);
    }
    if (c.mods & levelThree) {
      const std::optional<Set2Key> key = KeyFor(XKB_KEY_ISO_Level3_Shift);
      if (!key) {
        return std::nullopt;
      }
      p.modifiers.push_back(*key);
    }
    return p;
  }
};

KeyboardLayout::KeyboardLayout(std::string name)
    : name_(std::move(name)), impl_(std::make_unique<Impl>()) {}
KeyboardLayout::~KeyboardLayout() = default;

std::shared_ptr<const KeyboardLayout> KeyboardLayout::Load(const std::string &xkbLayout,
                                                           std::string *error) {
  // Successful loads are cached by name for the run; failures are not stored, so a failing name is
  // tried again on each call.
  static std::map<std::string, std::shared_ptr<const KeyboardLayout>> loaded;
  if (const auto it = loaded.find(xkbLayout); it != loaded.end()) {
    return it->second;
  }
  const auto fail = [&](const std::string &why) -> std::shared_ptr<const KeyboardLayout> {
    if (error != nullptr) {
      *error = why;
    }
    return nullptr;
  };
  if (Context() == nullptr) {
    return fail("No keyboard layouts: the XKB library could not start.");
  }
  // Accepts only lowercase letters, digits, underscore and hyphen, which rules out empty names and
  // names with commas or parentheses.
  const bool plainName =
      !xkbLayout.empty() && std::all_of(xkbLayout.begin(), xkbLayout.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
      });
  if (!plainName) {
    return fail("\"" + xkbLayout + "\" is no keyboard layout name (such as us, de, jp).");
  }
  // Only rules, model and layout are set; the zero-initialised variant and options stay null.
  xkb_rule_names names{};
  names.rules = "evdev";
  names.model = "pc105";
  names.layout = xkbLayout.c_str();
  xkb_keymap *keymap = xkb_keymap_new_from_names(Context(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (keymap == nullptr) {
    return fail("The system's keyboard data has no layout \"" + xkbLayout + "\".");
  }
  std::shared_ptr<KeyboardLayout> layout(new KeyboardLayout(xkbLayout));
  // The layout owns the keymap from here; Impl's destructor releases it.
  layout->impl_->keymap = keymap;
  layout->impl_->Index();
  loaded.emplace(xkbLayout, layout);
  return layout;
}

std::optional<KeyPress> PressFor(const KeyboardLayout::Impl &layout, char32_t c) {
  const auto it = layout.byChar.find(c);
  return it == layout.byChar.end() ? std::nullopt : layout.Press(it->second);
}

// Goes through KeyFor, so a control key is found only when it needs no modifier.
std::optional<Set2Key> ControlKeyFor(const KeyboardLayout::Impl &layout, char32_t c) {
  for (const ControlKey &k : kControlKeys) {
    if (k.c == c) {
      return layout.KeyFor(k.sym);
    }
  }
  return std::nullopt;
}

std::optional<KeyPress> DeadKeyFor(const KeyboardLayout::Impl &layout, char32_t c) {
  for (const DeadAccent &d : kDeadAccents) {
    if (d.c == c) {
      if (const auto it = layout.bySym.find(d.dead); it != layout.bySym.end()) {
        return layout.Press(it->second);
      }
    }
  }
  return std::nullopt;
}

// Both handles belong to one host and are released together; compose is nullptr when no compose
// table could be built.
struct HostKeyboard::State {
  xkb_state *state = nullptr;
  xkb_compose_state *compose = nullptr;
  ~State() {
    xkb_compose_state_unref(compose);
    xkb_state_unref(state);
  }
};

HostKeyboard::HostKeyboard(std::shared_ptr<const KeyboardLayout> layout)
    : layout_(std::move(layout)), state_(std::make_unique<State>()) {
  const KeyboardLayout::Impl &m = *layout_->impl_;
  state_->state = xkb_state_new(m.keymap);
  // Num Lock is set in the locked modifiers, so keypad keys type digits from the first key.
  xkb_state_update_mask(state_->state, 0, 0, m.numLock, 0, 0, 0);
  if (ComposeTable() != nullptr) {
    state_->compose = xkb_compose_state_new(ComposeTable(), XKB_COMPOSE_STATE_NO_FLAGS);
  }
}

HostKeyboard::~HostKeyboard() = default;

// A break only updates the xkb state; a make reads its keysym before the key is marked down, so a
// modifier's own press does not change what it reads as.
std::string HostKeyboard::Feed(Set2Key key, bool make) {
  const KeyWire *wire = WireForSet2(key);
  if (wire == nullptr) {
    return make ? "{no key " + Set2Text(key, true) + "}" : "";
  }
  const xkb_keycode_t kc = wire->evdev + kEvdevOffset;
  xkb_state *st = state_->state;
  if (!make) {
    xkb_state_update_key(st, kc, XKB_KEY_UP);
    return "";
  }
  const xkb_keysym_t sym = xkb_state_key_get_one_sym(st, kc);
  std::string text;
  if (IsModifierSym(sym) || sym == XKB_KEY_NoSymbol) {
    // nothing typed
  } else if (state_->compose != nullptr &&
             xkb_compose_state_feed(state_->compose, sym) == XKB_COMPOSE_FEED_ACCEPTED &&
             xkb_compose_state_get_status(state_->compose) != XKB_COMPOSE_NOTHING) {
    switch (xkb_compose_state_get_status(state_->compose)) {
      case XKB_COMPOSE_COMPOSED: {
        char buf[64];
        xkb_compose_state_get_utf8(state_->compose, buf, sizeof buf);
        text = buf;
        xkb_compose_state_reset(state_->compose);
        break;
      }
      // A cancelled sequence drops both the dead key and this key.
      case XKB_COMPOSE_CANCELLED:
        xkb_compose_state_reset(state_->compose);
        break;
      default:
        break;
    }
  } else {
    const KeyboardLayout::Impl &m = *layout_->impl_;
    // True when the effective modifiers include the layout's Alt bit; the text is then wrapped as
    // an Alt command.
    const bool altHeld =
        xkb_state_serialize_mods(st, XKB_STATE_MODS_EFFECTIVE) & m.alt & ~m.control;
    char buf[64];
    xkb_state_key_get_utf8(st, kc, buf, sizeof buf);
    text = buf;
    // Keys with no text, and Delete, whose text is 0x7F, show as their keysym name, e.g. "{F1}" or
    // "{Delete}".
    if (text.empty() || text == "\x7f") {
      char name[64];
      xkb_keysym_get_name(sym, name, sizeof name);
      text = std::string("{") + name + "}";
    } else if (altHeld) {
      text = "{Alt " + text + "}";
    }
  }
  // Runs for every make, typed or not, so held modifiers count for the keys that follow.
  xkb_state_update_key(st, kc, XKB_KEY_DOWN);
  return text;
}

}  // namespace vane::platform
