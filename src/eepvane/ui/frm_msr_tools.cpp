#include <QMenu>

#include "eepvane/ui/frm_msr.h"

namespace vane::eepvane {

// The Tools menu, in menu order.
void frmMsr::BuildToolsMenu(QMenu &tools) {
  AddCompareEntries(tools);
}

// Compare, export and print of the configuration in the window.
void frmMsr::AddCompareEntries(QMenu &tools) {
  (void)tools;
}

}  // namespace vane::eepvane
