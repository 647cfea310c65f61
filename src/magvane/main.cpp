#include <QApplication>

#include "common/ui/history_window.h"
#include "magvane/model/magvane_app.h"
#include "magvane/ui/magvane_windows.h"
#include "runtime/qt_runtime.h"
#include "settings/history.h"

int main(int argc, char **argv) {
  QApplication application(argc, argv);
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
