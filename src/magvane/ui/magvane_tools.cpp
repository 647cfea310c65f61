#include "common/text.h"
#include "magvane/model/config_files.h"
#include "magvane/ui/magvane_windows.h"

namespace vane::magvane {

namespace {

settings::Catalogue TableSettings(const ConfigTables &tables) {
  return settings::DescribeCells(settings::FamilyForLayout(tables.Fw200Mode),
                                 std::span<const int32_t>(tables.MsrTable.data(), 256));
}

}  // namespace

std::vector<int32_t> MagvaneWindows::ConfigurationCells() const {
  return std::vector<int32_t>(app_.Tables.MsrTable.begin(), app_.Tables.MsrTable.begin() + 256);
}

std::string MagvaneWindows::SheetFirmware() const {
  return TrimBlanks(VersionForDisplay(app_.VersionText));
}

void MagvaneWindows::RunTool(const std::function<void()> &tool) {
  Run([&tool] {
    tool();
    return DeviceResult::Ok;
  });
}

void MagvaneWindows::ReadFileSettings(const FileSettingsTaker &take) {
  // The file dialog is modal; opened in the middle of a transfer it would stall it.
  Run([this, &take] {
    Dialogs &dialogs = app_.platform.dialogs;
    const std::string name = dialogs.OpenFileName(ConfigFileOpenDialog(app_.platform.system));
    if (name.empty()) {
      return DeviceResult::Ok;
    }
    // The file as "Open MSR configuration File" would take it, into a copy of the tables.
    ConfigTables file = app_.Tables;
    if (TakeConfigFile(file, dialogs, app_.platform.system, name)) {
      take(TableSettings(file), name);
    }
    return DeviceResult::Ok;
  });
}

void MagvaneWindows::ReadReaderSettings(const SettingsTaker &take) {
  Run([this, &take] {
    std::array<uint8_t, 256> bytes{};
    const DeviceResult result = app_.ReadReaderBytes(bytes);
    if (result == DeviceResult::Ok) {
      take(settings::Describe(ConfigurationFamily(), bytes));
    }
    return result;
  });
}

void MagvaneWindows::RestoreConfiguration(const std::vector<uint8_t> &configuration) {
  Run([this, &configuration] { return app_.Restore(configuration); });
}

}  // namespace vane::magvane
