#pragma once

#include <QDialog>

#include "common/ui/center_widget.h"

class QProgressBar;

namespace vane {

// "Waiting" (frmWaiting): shown without blocking while an operation talks to the device or a
// file. It takes no input and has no close box; the person cannot close it, only the operation
// that showed it can (close() or delete). Labels: Label1 "Processing,", Label2 "please wait ..."
// and, in magvane, Label3 "Please don't press any key". The progress bar ProgressBar1 is shown
// only while an operation has told how long it is.
class WaitingDialog : public QDialog {
  Q_OBJECT

 public:
  explicit WaitingDialog(VaneProgram program, QWidget *parent = nullptr);

  // done of total steps; a total of 0 or less hides the bar.
  void SetProgress(int done, int total);
  void ClearProgress() { SetProgress(0, 0); }
  bool ProgressShown() const;

 protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  QProgressBar *progress_;
};

}  // namespace vane
