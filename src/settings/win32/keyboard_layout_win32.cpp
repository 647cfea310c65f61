// The keyboard-layout back-end of Windows. Not there yet: every layout fails to load with a
// message the swipe preview shows in place of its result.
#include "settings/keyboard_layout.h"

namespace vane::settings {

struct KeyboardLayout::Impl {};

KeyboardLayout::KeyboardLayout(std::string name)
    : name_(std::move(name)), impl_(std::make_unique<Impl>()) {}
KeyboardLayout::~KeyboardLayout() = default;

std::shared_ptr<const KeyboardLayout> KeyboardLayout::Load(const std::string &layout,
                                                           std::string *error) {
  if (error != nullptr) {
    *error = "The swipe preview cannot read keyboard layout \"" + layout +
             "\": this Windows build has no keyboard layouts yet.";
  }
  return nullptr;
}

std::optional<std::vector<KeyPress>> KeyboardLayout::Type(char32_t) const {
  return std::nullopt;
}

struct HostKeyboard::State {};

HostKeyboard::HostKeyboard(std::shared_ptr<const KeyboardLayout> layout)
    : layout_(std::move(layout)), state_(std::make_unique<State>()) {}
HostKeyboard::~HostKeyboard() = default;

std::string HostKeyboard::Feed(Set2Key, bool) {
  return "";
}

}  // namespace vane::settings
