/*
 * Fills the Tools menu and wires each entry to the ToolsHost the program supplies. Build must run
 * before any entry is used, because it records owner_, the parent of every window these entries
 * open. File and reader reads answer through callbacks into ShowComparison, which replaces any
 * earlier compare window. The swipe preview is found among owner's children and the history window
 * is held in a QPointer, so each is reused while open and created anew once destroyed.
 */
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

ToolsMenu::ToolsMenu(ToolsHost &host, Platform &platform, bool &verify,
                     settings::HistoryKeeper &history,
                     std::vector<settings::ReaderFamily> historyFamilies)
    : host_(host),
      platform_(platform),
      verify_(verify),
      keeper_(history),
      historyFamilies_(std::move(historyFamilies)) {}

void ToolsMenu::Build(QMenu &tools, QWidget &owner) {
  // Recorded before the entries are added, since every window and dialog they open uses it as
  // parent.
  owner_ = &owner;
  AddCompareEntries(tools);
  AddSwipeEntry(tools);
  tools.addSeparator();
  AddHistoryEntries(tools);
}

QPointer<CompareWindow> ToolsMenu::TakeComparison() {
  // compare_ is cleared so the next ShowComparison does not delete the window handed to the
  // caller.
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

settings::SheetHeading ToolsMenu::SheetHeading() const {
  return {host_.SheetFirmware(), SheetDate()};
}

void ToolsMenu::ShowComparison(const settings::Catalogue &other, const QString &otherColumn) {
  // QPointer turns null when the window is destroyed, and deleting null does nothing, so this is
  // harmless with no earlier window.
  delete compare_.data();
  compare_ = new CompareWindow(CurrentSettings(), other, otherColumn, owner_);
  Raise(compare_);
}

void ToolsMenu::ExportSettings() {
  settings::ExportSettings(platform_.dialogs, platform_.system, CurrentSettings(), SheetHeading());
}

void ToolsMenu::PrintSettings() {
  vane::PrintSettings(settings::SheetHtml(CurrentSettings(), SheetHeading()), platform_.dialogs,
                      owner_, printerChoice_);
}

// "Test Swipe…": a preview of the reader's output for the configuration the program holds, one
// window beside the program's, raised when asked for again.
void ToolsMenu::AddSwipeEntry(QMenu &tools) {
  tools.addSeparator();
  connect(AddMenuEntry(tools, "mnuTestSwipe", kTestSwipeMenuText), &QAction::triggered, this,
          [this] { OpenSwipePreview(); });
}

void ToolsMenu::OpenSwipePreview() {
  // The window deletes itself on close, so after a close none is found and a new one is made.
  SwipePreviewWindow *window = owner_->findChild<SwipePreviewWindow *>();
  if (window == nullptr) {
    ToolsHost *host = &host_;
    // The lambdas ask the host on each call, so the preview always sees the configuration as it is
    // at that moment.
    SwipePreviewWindow::Source source{[host] { return host->ConfigurationFamily(); },
                                      [host] { return host->ConfigurationCells(); }};
    window = new SwipePreviewWindow(std::move(source), owner_);
  }
  Raise(window);
}

void ToolsMenu::AddHistoryEntries(QMenu &tools) {
  // The shared switch starts from the stored setting, and each toggle updates both the switch and
  // the stored setting.
  verify_ = VerifySetting();
  QAction *verifyEntry = tools.addAction(QString::fromLatin1(kVerifyCaption));
  verifyEntry->setObjectName(QStringLiteral("mnuVerify"));
  verifyEntry->setCheckable(true);
  verifyEntry->setChecked(verify_);
  connect(verifyEntry, &QAction::toggled, this, [this](bool on) {
    verify_ = on;
    SetVerifySetting(on);
  });
  QAction *history = tools.addAction(QString::fromUtf8(kHistoryCaption));
  history->setObjectName(QStringLiteral("mnuHistory"));
  connect(history, &QAction::triggered, this, [this] { OpenHistory(); });
}

void ToolsMenu::OpenHistory() {
  // history_ is null once the window is destroyed, so a closed history window is rebuilt from
  // keeper_.
  if (history_) {
    history_->raise();
    history_->activateWindow();
    return;
  }
  settings::History *kept = keeper_.GetHistory();
  // With no history kept, an information message is shown instead of a window.
  if (kept == nullptr) {
    platform_.dialogs.MessageBox(kNoHistory, "", Icon::Information, Buttons::Ok);
    return;
  }
  history_ = new HistoryWindow(
      *kept, historyFamilies_, platform_.dialogs,
      [this](const std::vector<uint8_t> &configuration) {
        host_.RestoreConfiguration(configuration);
      },
      owner_);
  Raise(history_);
}

}  // namespace vane
