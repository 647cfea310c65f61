/*
 * Formats a failure message when the shown message boxes differ from the one expected.
 */
#include "support/virtual_platform.h"

namespace vane::test {

std::string OneBoxMismatch(const ScriptedDialogs &dialogs, const std::string &text,
                           const std::string &title, Icon icon) {
  if (dialogs.boxes.size() == 1 && dialogs.boxes[0].text == text &&
      dialogs.boxes[0].title == title && dialogs.boxes[0].icon == icon) {
    return {};
  }
  // Lists the count and each box's text, title and numeric icon.
  std::string shown = std::to_string(dialogs.boxes.size()) + " box(es):";
  for (const ScriptedDialogs::Box &box : dialogs.boxes) {
    shown += " [\"" + box.text + "\", \"" + box.title + "\", icon " +
             std::to_string(static_cast<int>(box.icon)) + "]";
  }
  return shown;
}

}  // namespace vane::test
