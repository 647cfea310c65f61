/*
 * Adds the verify-after-write switch and the history entry to the Tools menu, and opens the
 * history window. The switch keeps the operations' VerifyAfterWrite flag and the stored setting
 * equal. The history window is created once and raised on later requests. It hands restores back
 * through Run.
 */
#include <QMenu>

#include "eepvane/ui/frm_msr.h"

namespace vane::eepvane {

void frmMsr::AddHistoryEntries(QMenu &tools) {
  // The flag is loaded from the stored setting before the action is built, so the check mark
  // starts out matching it.
  app_.Operations.VerifyAfterWrite = VerifySetting();
  QAction *verify = tools.addAction(QString::fromLatin1(kVerifyCaption));
  verify->setObjectName(QStringLiteral("mnuVerify"));
  verify->setCheckable(true);
  verify->setChecked(app_.Operations.VerifyAfterWrite);
  connect(verify, &QAction::toggled, this, [this](bool on) {
    app_.Operations.VerifyAfterWrite = on;
    SetVerifySetting(on);
  });
  QAction *history = tools.addAction(QString::fromUtf8(kHistoryCaption));
  history->setObjectName(QStringLiteral("mnuHistory"));
  connect(history, &QAction::triggered, this, [this] { OpenHistory(); });
}

void frmMsr::OpenHistory() {
  // Only one history window exists; a second request brings the open one to the front.
  if (history_) {
    history_->raise();
    history_->activateWindow();
    return;
  }
  settings::History *kept = app_.Operations.History.GetHistory();
  // With no kept history there is nothing to show, so an information box is shown instead.
  if (kept == nullptr) {
    app_.platform.dialogs.MessageBox(kNoHistory, "", Icon::Information, Buttons::Ok);
    return;
  }
  history_ = new HistoryWindow(
      *kept, {settings::ReaderFamily::Fw17}, app_.platform.dialogs,
      [this](const std::vector<uint8_t> &configuration) {
        // Capturing configuration by reference holds because Run calls the action before
        // returning.
        Run([this, &configuration] { app_.Operations.Restore(configuration); });
      },
      this);
  history_->show();
  history_->raise();
  history_->activateWindow();
}

}  // namespace vane::eepvane
