#include <QMenu>

#include "common/text.h"
#include "common/ui/menu_entry.h"
#include "magvane/model/config_files.h"
#include "magvane/ui/magvane_windows.h"
#include "settings/settings_export.h"
#include "settings/ui/swipe_preview_window.h"

namespace vane::magvane {

namespace {

settings::Catalogue TableSettings(const ConfigTables &tables, const int32_t *cells) {
  return settings::DescribeCells(settings::FamilyForLayout(tables.Fw200Mode),
                                 std::span<const int32_t>(cells, 256));
}

}  // namespace

// The Tools menu, in menu order.
void MagvaneWindows::BuildToolsMenu(QMenu &tools) {
  AddCompareEntries(tools);
  AddSwipeEntries(tools);
  tools.addSeparator();
  AddHistoryEntries(tools);
}

// Compare, export and print of the configuration in the tables.
void MagvaneWindows::AddCompareEntries(QMenu &tools) {
  connect(AddMenuEntry(tools, "mnuCompareFile", "Compare with &File\u2026"), &QAction::triggered,
          this, [this] { CompareWithFile(); });
  connect(AddMenuEntry(tools, "mnuCompareReader", "Compare with &Reader"), &QAction::triggered,
          this, [this] { keysUp_.Run([this] { CompareWithReader(); }); });
  tools.addSeparator();
  connect(AddMenuEntry(tools, "mnuExport", "&Export Settings\u2026"), &QAction::triggered, this,
          [this] { ExportSettings(); });
  connect(AddMenuEntry(tools, "mnuPrint", "&Print Settings\u2026"), &QAction::triggered, this,
          [this] { PrintSettings(); });
}

settings::Catalogue MagvaneWindows::CurrentSettings() const {
  return TableSettings(app_.Tables, app_.Tables.MsrTable.data());
}

settings::SheetHeading MagvaneWindows::SheetHeading() const {
  return {TrimBlanks(VersionForDisplay(app_.VersionText)), SheetDate()};
}

void MagvaneWindows::ShowComparison(const settings::Catalogue &other, const QString &otherColumn) {
  delete compare_.data();
  // Owned by the main menu, so it goes with it and stays out of the task bar.
  compare_ = new CompareWindow(CurrentSettings(), other, otherColumn, main_);
  compare_->show();
  compare_->raise();
  compare_->activateWindow();
}

void MagvaneWindows::CompareWithFile() {
  // The file dialog is modal; opened in the middle of a transfer it would stall it.
  Run([this] {
    Dialogs &dialogs = app_.platform.dialogs;
    const std::string name = dialogs.OpenFileName(ConfigFileOpenDialog(app_.platform.system));
    if (name.empty()) {
      return DeviceResult::Ok;
    }
    // The file as "Open MSR configuration File" would take it, into a copy of the tables.
    ConfigTables file = app_.Tables;
    if (TakeConfigFile(file, dialogs, app_.platform.system, name)) {
      ShowComparison(TableSettings(file, file.MsrTable.data()), FileColumn(name));
    }
    return DeviceResult::Ok;
  });
}

void MagvaneWindows::CompareWithReader() {
  Run([this] {
    std::array<uint8_t, 256> bytes{};
    const DeviceResult result = app_.ReadReaderBytes(bytes);
    if (result == DeviceResult::Ok) {
      ShowComparison(settings::Describe(settings::FamilyForLayout(app_.Tables.Fw200Mode), bytes),
                     QString::fromLatin1(kReaderColumn));
    }
    return result;
  });
}

void MagvaneWindows::ExportSettings() {
  Run([this] {
    settings::ExportSettings(app_.platform.dialogs, app_.platform.system, CurrentSettings(),
                             SheetHeading());
    return DeviceResult::Ok;
  });
}

void MagvaneWindows::PrintSettings() {
  Run([this] {
    vane::PrintSettings(settings::SheetHtml(CurrentSettings(), SheetHeading()),
                        app_.platform.dialogs, main_, printerChoice_);
    return DeviceResult::Ok;
  });
}

// "Test Swipe…": a preview of the reader's output for the settings in MsrTable, one window
// beside the main menu, raised when asked for again.
void MagvaneWindows::AddSwipeEntries(QMenu &tools) {
  tools.addSeparator();
  connect(AddMenuEntry(tools, "mnuTestSwipe", kTestSwipeMenuText), &QAction::triggered, this,
          [this] {
            mainqv310 &main = LoadMainMenu();
            SwipePreviewWindow *window = main.findChild<SwipePreviewWindow *>();
            if (window == nullptr) {
              SwipePreviewWindow::Source source{
                  [this] { return settings::FamilyForLayout(app_.Tables.Fw200Mode); },
                  [this] {
                    return std::vector<int32_t>(app_.Tables.MsrTable.begin(),
                                                app_.Tables.MsrTable.begin() + 256);
                  }};
              window = new SwipePreviewWindow(std::move(source), &main);
            }
            window->show();
            window->raise();
            window->activateWindow();
          });
}

}  // namespace vane::magvane
