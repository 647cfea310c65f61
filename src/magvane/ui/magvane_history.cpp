/*
 * Adds the verify toggle and the history entry to the Tools menu and opens the history window. The
 * toggle starts from the stored setting, and each change updates both the app flag and the stored
 * setting. Only one history window is open at a time. Restores it asks for go through Run, so they
 * follow the one-operation rule.
 */
#include <QMenu>

#include "magvane/ui/magvane_windows.h"

namespace vane::magvane {

void MagvaneWindows::AddHistoryEntries(QMenu &tools) {
  // The app flag is loaded before the action is built, so the check mark and the flag start equal.
  app_.VerifyAfterProgramming = VerifySetting();
  QAction *verify = tools.addAction(QString::fromLatin1(kVerifyCaption));
  verify->setObjectName(QStringLiteral("mnuVerify"));
  verify->setCheckable(true);
  verify->setChecked(app_.VerifyAfterProgramming);
  connect(verify, &QAction::toggled, this, [this](bool on) {
    app_.VerifyAfterProgramming = on;
    SetVerifySetting(on);
  });
  QAction *history = tools.addAction(QString::fromUtf8(kHistoryCaption));
  history->setObjectName(QStringLiteral("mnuHistory"));
  connect(history, &QAction::triggered, this, [this] { OpenHistory(); });
}

void MagvaneWindows::OpenHistory() {
  if (history_) {
    history_->raise();
    history_->activateWindow();
    return;
  }
  settings::History *kept = app_.History.GetHistory();
  // Without kept history only a box is shown and no window opens.
  if (kept == nullptr) {
    app_.platform.dialogs.MessageBox(kNoHistory, "", Icon::Information, Buttons::Ok);
    return;
  }
  // Owned by the main menu, so it goes with it and stays out of the task bar.
  history_ = new HistoryWindow(
      *kept, {settings::ReaderFamily::Fw200, settings::ReaderFamily::Fw190}, app_.platform.dialogs,
      [this](const std::vector<uint8_t> &configuration) {
        // configuration is captured by reference; Run calls the lambda before returning, so the
        // reference is still valid while it is used.
        Run([this, &configuration] { return app_.Restore(configuration); });
      },
      main_);
  history_->show();
  history_->raise();
  history_->activateWindow();
}

}  // namespace vane::magvane
