#include "settings/ui/tools_menu.h"

#include <QMenu>

#include "common/ui/menu_entry.h"
#include "settings/settings_export.h"
#include "settings/ui/swipe_preview_window.h"

namespace vane {

namespace {

// A window of the menu: shown, in front, with the focus.
void Raise(QWidget *window) {
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace

void ToolsMenu::Build(QMenu &tools) {
  AddCompareEntries(tools);
  AddSwipeEntry(tools);
  tools.addSeparator();
  AddHistoryEntries(tools);
}

QPointer<CompareWindow> ToolsMenu::TakeComparison() {
  QPointer<CompareWindow> window = compare_;
  compare_ = nullptr;
  return window;
}

// Compare, export and print of the configuration the program holds.
void ToolsMenu::AddCompareEntries(QMenu &tools) {
  connect(
      AddMenuEntry(tools, "mnuCompareFile", "Compare with &File\u2026"), &QAction::triggered, this,
      [this] {
        host_.ReadFileSettings([this](const settings::Catalogue &file, const std::string &name) {
          ShowComparison(file, FileColumn(name));
        });
      });
  connect(AddMenuEntry(tools, "mnuCompareReader", "Compare with &Reader"), &QAction::triggered,
          this, [this] {
            keysUp_.Run([this] {
              host_.ReadReaderSettings([this](const settings::Catalogue &reader) {
                ShowComparison(reader, QString::fromLatin1(kReaderColumn));
              });
            });
          });
  tools.addSeparator();
  connect(AddMenuEntry(tools, "mnuExport", "&Export Settings\u2026"), &QAction::triggered, this,
          [this] { host_.RunTool([this] { ExportSettings(); }); });
  connect(AddMenuEntry(tools, "mnuPrint", "&Print Settings\u2026"), &QAction::triggered, this,
          [this] { host_.RunTool([this] { PrintSettings(); }); });
}

settings::Catalogue ToolsMenu::CurrentSettings() const {
  return settings::DescribeCells(host_.ConfigurationFamily(), host_.ConfigurationCells());
}

void ToolsMenu::ShowComparison(const settings::Catalogue &other, const QString &otherColumn) {
  delete compare_.data();
  // Owned by the program's window, so it goes with it and stays out of the task bar.
  compare_ = new CompareWindow(CurrentSettings(), other, otherColumn, &host_.ToolsOwner());
  Raise(compare_);
}

void ToolsMenu::ExportSettings() {
  Platform &platform = host_.ToolsPlatform();
  settings::ExportSettings(platform.dialogs, platform.system, CurrentSettings(),
                           host_.SheetHeading());
}

void ToolsMenu::PrintSettings() {
  vane::PrintSettings(settings::SheetHtml(CurrentSettings(), host_.SheetHeading()),
                      host_.ToolsPlatform().dialogs, &host_.ToolsOwner(), printerChoice_);
}

// "Test Swipe…": a preview of the reader's output for the configuration the program holds, one
// window beside the program's, raised when asked for again.
void ToolsMenu::AddSwipeEntry(QMenu &tools) {
  tools.addSeparator();
  connect(AddMenuEntry(tools, "mnuTestSwipe", kTestSwipeMenuText), &QAction::triggered, this,
          [this] { OpenSwipePreview(); });
}

void ToolsMenu::OpenSwipePreview() {
  QWidget &owner = host_.ToolsOwner();
  SwipePreviewWindow *window = owner.findChild<SwipePreviewWindow *>();
  if (window == nullptr) {
    ToolsHost *host = &host_;
    SwipePreviewWindow::Source source{[host] { return host->ConfigurationFamily(); },
                                      [host] { return host->ConfigurationCells(); }};
    window = new SwipePreviewWindow(std::move(source), &owner);
  }
  Raise(window);
}

void ToolsMenu::AddHistoryEntries(QMenu &tools) {
  bool &verify = host_.VerifyAfterProgramming();
  verify = VerifySetting();
  QAction *verifyEntry = tools.addAction(QString::fromLatin1(kVerifyCaption));
  verifyEntry->setObjectName(QStringLiteral("mnuVerify"));
  verifyEntry->setCheckable(true);
  verifyEntry->setChecked(verify);
  connect(verifyEntry, &QAction::toggled, this, [this](bool on) {
    host_.VerifyAfterProgramming() = on;
    SetVerifySetting(on);
  });
  QAction *history = tools.addAction(QString::fromUtf8(kHistoryCaption));
  history->setObjectName(QStringLiteral("mnuHistory"));
  connect(history, &QAction::triggered, this, [this] { OpenHistory(); });
}

void ToolsMenu::OpenHistory() {
  if (history_) {
    history_->raise();
    history_->activateWindow();
    return;
  }
  settings::History *kept = host_.KeptHistory().GetHistory();
  if (kept == nullptr) {
    host_.ToolsPlatform().dialogs.MessageBox(kNoHistory, "", Icon::Information, Buttons::Ok);
    return;
  }
  history_ = new HistoryWindow(
      *kept, host_.HistoryFamilies(), host_.ToolsPlatform().dialogs,
      [this](const std::vector<uint8_t> &configuration) {
        host_.RestoreConfiguration(configuration);
      },
      &host_.ToolsOwner());
  Raise(history_);
}

}  // namespace vane
