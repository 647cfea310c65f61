#include <QApplication>

#include "common/ui/program_icon.h"
#include "eepvane/app/eepvane_app.h"
#include "eepvane/model/eeprom_family.h"
#include "eepvane/ui/frm_msr.h"
#include "runtime/qt_runtime.h"
#include "settings/history.h"
#include "settings/ui/history_window.h"

int main(int argc, char *argv[]) {
  QApplication application(argc, argv);
  vane::settings::UseFamilies({&vane::eepvane::Fw17Rules()});
  // Every window and box of the program carries its icon; the desktop matches the windows to
  // the installed entry by this name.
  QApplication::setWindowIcon(vane::ProgramIcon(vane::VaneProgram::Eepvane));
  QGuiApplication::setDesktopFileName(
      QLatin1String(vane::ProgramDesktopName(vane::VaneProgram::Eepvane)));
  vane::QtRuntime runtime("Eepvane", vane::QtRuntime::kEepvanePortLibrary);
  vane::Platform platform = runtime.platform();
  vane::eepvane::EepvaneApp eepvane(platform, [] { QCoreApplication::quit(); });
  // What the reader held before each programming, in the user's data folder.
  vane::settings::History history(platform.system, vane::HistoryFolder());
  eepvane.Operations.History.SetHistory(&history);
  vane::eepvane::frmMsr window(eepvane);
  window.Load();
  return application.exec();
}
