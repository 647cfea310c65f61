#include <QApplication>

#include "eepvane/ui/frm_msr.h"
#include "runtime/qt_runtime.h"

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  vane::QtRuntime runtime("Eepvane");
  vane::eepvane::frmMsr window(runtime.platform());
  window.Load();
  return app.exec();
}
