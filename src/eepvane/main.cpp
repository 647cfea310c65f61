#include <QApplication>

#include "eepvane/model/eepvane_app.h"
#include "eepvane/ui/frm_msr.h"
#include "runtime/qt_runtime.h"

int main(int argc, char *argv[]) {
  QApplication application(argc, argv);
  vane::QtRuntime runtime("Eepvane", vane::QtRuntime::kEepvanePortLibrary);
  vane::Platform platform = runtime.platform();
  vane::eepvane::EepvaneApp eepvane(platform, [] { QCoreApplication::quit(); });
  vane::eepvane::frmMsr window(eepvane);
  window.Load();
  return application.exec();
}
