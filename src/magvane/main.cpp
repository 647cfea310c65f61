#include <QApplication>

#include "common/ui/program_icon.h"
#include "magvane/app/magvane_app.h"
#include "magvane/model/msr_family.h"
#include "magvane/ui/magvane_windows.h"
#include "runtime/qt_runtime.h"
#include "settings/history.h"
#include "settings/ui/history_window.h"

int main(int argc, char **argv) {
  QApplication application(argc, argv);
  vane::settings::UseFamilies({&vane::magvane::Fw200Rules(), &vane::magvane::Fw190Rules()});
  // Every window and box of the program carries its icon; the desktop matches the windows to
  // the installed entry by this name.
  QApplication::setWindowIcon(vane::ProgramIcon(vane::VaneProgram::Magvane));
  QGuiApplication::setDesktopFileName(
      QLatin1String(vane::ProgramDesktopName(vane::VaneProgram::Magvane)));
  // The program ends with its main menu (or the launcher before it), not with whichever
  // window happens to close last.
  QApplication::setQuitOnLastWindowClosed(false);

  vane::QtRuntime runtime("Magvane", vane::QtRuntime::kMagvanePortLibrary);
  vane::Platform platform = runtime.platform();
  vane::magvane::MagvaneApp magvane(platform);
  // What the reader held before each programming, in the user's data folder.
  vane::settings::History history(platform.system, vane::HistoryFolder());
  magvane.History.SetHistory(&history);
  vane::magvane::MagvaneWindows windows(magvane, [] { QCoreApplication::quit(); });
  windows.Start();
  return application.exec();
}
