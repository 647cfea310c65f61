// A configuration file programmed as the windows program it, on their own runtime (the Qt clock
// and the Qt key path into a shown window), so that a whole run can be timed beside
// `vanectl program` on the same virtual reader:
//
//   VANE_VIRTUAL_READER=reader.txt QT_QPA_PLATFORM=offscreen vane_window_program FILE
//
// 2.00/1.90: the launcher's connect, then the main menu's "Program  Device" of the opened file;
// 1.7: eepvane's start-up read, then its whole-image write of the loaded file.
#include <QApplication>
#include <QWidget>
#include <cstdio>

#include "eepvane/app/eepvane_app.h"
#include "eepvane/model/eeprom_family.h"
#include "eepvane/model/settings_file.h"
#include "magvane/app/magvane_app.h"
#include "magvane/model/config_files.h"
#include "magvane/model/msr_family.h"
#include "runtime/qt_runtime.h"

namespace {

// The boxes a person would close: the time they stay open is not the programming's.
struct ClosedBoxes : vane::Dialogs {
  vane::Answer MessageBox(const std::string &, const std::string &, vane::Icon,
                          vane::Buttons buttons) override {
    return buttons == vane::Buttons::Ok ? vane::Answer::Ok : vane::Answer::Yes;
  }
  std::optional<std::string> InputBox(const std::string &, const std::string &,
                                      const std::string &) override {
    return std::nullopt;
  }
  std::string OpenFileName(const vane::FileDialogSpec &) override { return {}; }
  std::string SaveFileName(const vane::FileDialogSpec &) override { return {}; }
};

struct Steps : vane::magvane::ConnectSteps {
  void ShowMainMenu() override {}
  void CloseLauncher() override {}
  void Quit() override {}
};

}  // namespace

int main(int argc, char **argv) {
  QApplication application(argc, argv);
  vane::settings::UseFamilies(
      {&vane::magvane::Fw200Rules(), &vane::magvane::Fw190Rules(), &vane::eepvane::Fw17Rules()});
  if (argc != 2) {
    std::fprintf(stderr, "usage: vane_window_program FILE\n");
    return 2;
  }
  const std::string path = argv[1];
  // The reader's keys go to the program's window, as they do in the programs.
  QWidget window;
  window.show();
  vane::QtRuntime runtime("Magvane");
  ClosedBoxes boxes;
  vane::Platform qt = runtime.platform();
  vane::Platform platform{qt.port, qt.hook, qt.clock, boxes, qt.system};

  vane::magvane::ImageCells cells{};
  if (vane::magvane::LoadImageText(platform.system, path, cells).empty()) {
    vane::magvane::MagvaneApp magvane(platform);
    magvane.Engine.WriteDelayMs = vane::magvane::kRunningWriteDelayMs;
    Steps steps;
    if (magvane.Connect(steps) != vane::magvane::ConnectOutcome::MainMenu) {
      std::fprintf(stderr, "no 2.00 or 1.90 reader answered\n");
      return 4;
    }
    magvane.Tables.ConfigImage = cells;
    magvane.Tables.DeviceSettings();
    magvane.ProgramDevice();
    return 0;
  }
  vane::eepvane::EepvaneApp eepvane(platform, [] {});
  if (!eepvane.Startup()) {
    std::fprintf(stderr, "no 1.7 reader answered\n");
    return 4;
  }
  const std::string error =
      vane::eepvane::LoadSettingsFile(platform.system, path, eepvane.Model.EepromImage);
  if (!error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  eepvane.Model.ShowImage();
  eepvane.Model.ImageValid = true;
  eepvane.Operations.Write(true);
  return 0;
}
