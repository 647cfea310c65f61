#include <QMenu>

#include "common/ui/menu_entry.h"
#include "eepvane/ui/frm_msr.h"
#include "settings/settings_export.h"
#include "settings/ui/swipe_preview_window.h"

namespace vane::eepvane {

namespace {

settings::Catalogue ImageSettings(const Image &image) {
  return settings::DescribeCells(settings::ReaderFamily::Fw17, image);
}

}  // namespace

// The Tools menu, in menu order.
void frmMsr::BuildToolsMenu(QMenu &tools) {
  AddCompareEntries(tools);
  AddSwipeEntries(tools);
  tools.addSeparator();
  AddHistoryEntries(tools);
}

// Compare, export and print of the configuration in the window.
void frmMsr::AddCompareEntries(QMenu &tools) {
  connect(AddMenuEntry(tools, "mnuCompareFile", "Compare with &File\u2026"), &QAction::triggered,
          this, [this] {
            Run([this] {
              Image file{};
              std::string name;
              if (app_.Operations.ReadFileImage(file, name)) {
                ShowComparison(file, FileColumn(name));
              }
            });
          });
  connect(AddMenuEntry(tools, "mnuCompareReader", "Compare with &Reader"), &QAction::triggered,
          this, [this] {
            keysUp_.Run([this] {
              Run([this] {
                Image reader{};
                if (app_.Operations.ReadReaderImage(reader)) {
                  ShowComparison(reader, QString::fromLatin1(kReaderColumn));
                }
              });
            });
          });
  tools.addSeparator();
  connect(AddMenuEntry(tools, "mnuExport", "&Export Settings\u2026"), &QAction::triggered, this,
          [this] { Run([this] { ExportSettings(); }); });
  connect(AddMenuEntry(tools, "mnuPrint", "&Print Settings\u2026"), &QAction::triggered, this,
          [this] { Run([this] { PrintSettings(); }); });
}

void frmMsr::ShowComparison(const Image &other, const QString &otherColumn) {
  delete compare_.data();
  compare_ = new CompareWindow(ImageSettings(app_.Model.EepromImage), ImageSettings(other),
                               otherColumn, this);
  compare_->show();
  compare_->raise();
  compare_->activateWindow();
}

void frmMsr::ExportSettings() {
  // The file dialog is modal; opened in the middle of a transfer it would stall it.
  if (app_.Operations.RefuseIfBusy()) {
    return;
  }
  settings::ExportSettings(app_.platform.dialogs, app_.platform.system,
                           ImageSettings(app_.Model.EepromImage),
                           {app_.Transfer.FirmwareText(), SheetDate()});
}

void frmMsr::PrintSettings() {
  if (app_.Operations.RefuseIfBusy()) {
    return;
  }
  vane::PrintSettings(settings::SheetHtml(ImageSettings(app_.Model.EepromImage),
                                          {app_.Transfer.FirmwareText(), SheetDate()}),
                      app_.platform.dialogs, this, printerChoice_);
}

// "Test Swipe…": a preview of the reader's output for the image the window shows, one window
// beside this one, raised when asked for again.
void frmMsr::AddSwipeEntries(QMenu &tools) {
  tools.addSeparator();
  connect(AddMenuEntry(tools, "mnuTestSwipe", kTestSwipeMenuText), &QAction::triggered, this,
          [this] {
            SwipePreviewWindow *window = findChild<SwipePreviewWindow *>();
            if (window == nullptr) {
              SwipePreviewWindow::Source source{[] { return settings::ReaderFamily::Fw17; },
                                                [this] {
                                                  const auto &image = app_.Model.EepromImage;
                                                  return std::vector<int32_t>(image.begin(),
                                                                              image.begin() + 128);
                                                }};
              window = new SwipePreviewWindow(std::move(source), this);
            }
            window->show();
            window->raise();
            window->activateWindow();
          });
}

}  // namespace vane::eepvane
