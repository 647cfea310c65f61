#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <functional>

#include "magvane/model/msr_settings_form.h"
#include "magvane/ui/option_frame.h"

namespace vane::magvane {

// The basic MSR settings window: a view of MsrSettingsForm. Device operations and the advanced
// window are the caller's, through the on... callbacks.
class MSRP1 : public QWidget {
  Q_OBJECT

 public:
  MSRP1(ConfigTables &tables, Dialogs &dialogs, QWidget *parent = nullptr);

  MsrSettingsForm &Form() { return form_; }

  // The window's load: caption, frames, the LRC frame by layout, refresh, centring.
  void Load();
  // The main menu's preparation: hides "Msr Function ", shows the two output frames, caption.
  void vr62Set();
  // Refills from MsrTable.
  void MSRP1FSetting();
  // Shows the form's state in the controls.
  void ShowForm();

  OptionFrame *Frame(MsrOption option) const { return frames_[static_cast<int>(option)]; }

  QPushButton *cmdRead;      // "Read     Device "
  QPushButton *cmdProgram;   // "Program Device "
  QPushButton *cmdPrevious;  // "Previous Menu"
  QPushButton *cmdAdvanced;  // "Msr Advanced Settings"
  QComboBox *cboLanguage;
  QLineEdit *txtDelay;
  QLabel *lblDelayMax;

  std::function<void()> onRead;
  std::function<void()> onProgram;
  std::function<void()> onAdvanced;
  // Asked before "Previous Menu" and the close box; false keeps the window (an operation that
  // reports back to it is still running).
  std::function<bool()> mayClose;
  // Called once the window has accepted a close; it is deleted afterwards.
  std::function<void()> onClosed;

 protected:
  void closeEvent(QCloseEvent *event) override;

 private:
  void Previous();

  MsrSettingsForm form_;
  bool fw200_;
  std::array<OptionFrame *, kMsrOptionCount> frames_{};
};

}  // namespace vane::magvane
