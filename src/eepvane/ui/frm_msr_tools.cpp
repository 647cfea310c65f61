/*
 * Supplies the Tools menu host with the window's configuration and image readers. Each reader or
 * restore runs inside Run, so a close asked for during the operation still takes effect. Images
 * are described as Fw17 settings before they are handed on.
 */
#include "eepvane/ui/frm_msr.h"

namespace vane::eepvane {

namespace {

settings::Catalogue ImageSettings(const Image &image) {
  return settings::DescribeCells(settings::ReaderFamily::Fw17, image);
}

}  // namespace

std::vector<int32_t> frmMsr::ConfigurationCells() const {
  const Image &image = app_.Model.EepromImage;
  // Copies the first kImageBytes cells of the shown EEPROM image, widened to int32_t.
  return std::vector<int32_t>(image.begin(), image.begin() + kImageBytes);
}

void frmMsr::RunTool(const std::function<void()> &tool) {
  // Tools are refused while an operation is busy.
  Run([this, &tool] {
    // The file dialog is modal; opened in the middle of a transfer it would stall it.
    if (app_.Operations.RefuseIfBusy()) {
      return;
    }
    tool();
  });
}

void frmMsr::ReadFileSettings(const FileSettingsTaker &take) {
  Run([this, &take] {
    // The taker is called only when the file read succeeds; on failure nothing is reported here.
    Image file{};
    std::string name;
    if (app_.Operations.ReadFileImage(file, name)) {
      take(ImageSettings(file), name);
    }
  });
}

void frmMsr::ReadReaderSettings(const SettingsTaker &take) {
  Run([this, &take] {
    Image reader{};
    if (app_.Operations.ReadReaderImage(reader)) {
      take(ImageSettings(reader));
    }
  });
}

void frmMsr::RestoreConfiguration(const std::vector<uint8_t> &configuration) {
  Run([this, &configuration] { app_.Operations.Restore(configuration); });
}

}  // namespace vane::eepvane
