#include <QMenu>

#include "magvane/ui/magvane_windows.h"

namespace vane::magvane {

// The Tools menu, in menu order.
void MagvaneWindows::BuildToolsMenu(QMenu &tools) {
  AddCompareEntries(tools);
}

// Compare, export and print of the configuration in the tables.
void MagvaneWindows::AddCompareEntries(QMenu &tools) {
  (void)tools;
}

}  // namespace vane::magvane
