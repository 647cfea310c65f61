#include "common/ui/program_icon.h"

namespace vane {

QIcon ProgramIcon(VaneProgram program) {
  return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(ProgramDesktopName(program))));
}

const char *ProgramDesktopName(VaneProgram program) {
  return program == VaneProgram::Magvane ? "magvane" : "eepvane";
}

}  // namespace vane
