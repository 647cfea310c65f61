#include "common/ui/program_icon.h"

namespace vane {

QIcon ProgramIcon(VaneProgram program) {
  const QLatin1String name(ProgramDesktopName(program));
#ifdef _WIN32
  // Qt for Windows comes without its SVG module: the picture drawn at the sizes Windows shows.
  QIcon icon;
  for (int size : {16, 24, 32, 48, 256}) {
    icon.addFile(QStringLiteral(":/icons/%1-%2.png").arg(name).arg(size), QSize(size, size));
  }
  return icon;
#else
  return QIcon(QStringLiteral(":/icons/%1.svg").arg(name));
#endif
}

const char *ProgramDesktopName(VaneProgram program) {
  return program == VaneProgram::Magvane ? "magvane" : "eepvane";
}

}  // namespace vane
