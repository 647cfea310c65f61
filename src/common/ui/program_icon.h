#pragma once

#include <QIcon>

#include "common/ui/center_widget.h"

namespace vane {

// The program's own icon, built into the program: its windows show it, and the installed desktop
// entry names the same picture (share/icons/hicolor/scalable/apps/<program>.svg).
QIcon ProgramIcon(VaneProgram program);

// The program's name as the desktop knows it: its desktop entry and icon are named after it.
const char *ProgramDesktopName(VaneProgram program);

}  // namespace vane
