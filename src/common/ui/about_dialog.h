#pragma once

#include <QDialog>
#include <string>

#include "platform/dialogs.h"
#include "platform/system.h"

class QLabel;

namespace vane {

inline constexpr const char *kAboutVersion = "Version 1.7G2";
inline constexpr const char *kSystemInfoUnavailable =
    "System Information Is Unavailable At This Time";

// Eepvane's About box (frmAbout, "About MSR"): Label1 to Label6, cmdSysInfo "System Info....",
// cmdAboutEnd "OK". Not modal, no close box: "OK" is the only way out, and it unloads the box
// (the widget deletes itself; hold it in a QPointer), so a new box shows "Label6" again.
class AboutDialog : public QDialog {
  Q_OBJECT

 public:
  // "System Info...." starts the system's information tool where it has one.
  AboutDialog(Dialogs &dialogs, System &system, QWidget *parent = nullptr);

  // Label6, e.g. "Firmware Version 1.7" after a good read.
  void SetFirmwareText(const std::string &text);
  // Label3, where the main window takes its title's version text from.
  std::string VersionText() const;

 protected:
  void closeEvent(QCloseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  void SystemInfo();
  void Unload();

  Dialogs &dialogs_;
  System &system_;
  QLabel *label3_;
  QLabel *label6_;
  bool unloading_ = false;
};

}  // namespace vane
