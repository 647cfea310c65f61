/*
 * Decodes reader-configuration bytes into output terms: a two-digit delay byte into milliseconds,
 * and a scan code set 2 sequence into the key text that the swipe preview types.
 */
#include "settings/reader_output.h"

#include "platform/layout/keyboard_layout.h"

namespace vane::settings {

using platform::kExtended;
using platform::kPauseKey;
using platform::Set2Key;

int BcdMs(int32_t v) {
  // The high nibble gives the tens and the low nibble the units, so 0x25 gives 2*10+5 = 25.
  return ((v >> 4) & 0x0F) * 10 + (v & 0x0F);
}

KeyText ScanCodeKeys(const std::vector<int32_t> &codes) {
  KeyText text;
  Set2Key prefix = 0;
  bool breakOnly = false;
  for (size_t i = 0; i < codes.size(); ++i) {
    const int32_t v = codes[i];
    if (v == 0xE0) {
      prefix = kExtended;
    } else if (v == 0xF0) {
      breakOnly = true;
    } else if (v == 0xE1) {
      text.push_back({OutputKey::Kind::Key, kPauseKey});
      // E1 stands for Pause as a whole: the two codes after it are skipped, and any pending E0 or
      // F0 is dropped.
      i += 2;
      prefix = 0;
      breakOnly = false;
    } else {
      text.push_back({breakOnly ? OutputKey::Kind::Break : OutputKey::Kind::Key,
                      static_cast<uint32_t>(prefix | v)});
      prefix = 0;
      breakOnly = false;
    }
  }
  return text;
}

}  // namespace vane::settings
