#include "common/ui/waiting_dialog.h"

#include <QCloseEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include "common/ui/fit_to_font.h"

namespace vane {

namespace {

QLabel *MakeLabel(QWidget *parent, const char *name, const char *text, const QFont &font,
                  QRect twips) {
  auto *label = new QLabel(QString::fromLatin1(text), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setFont(font);
  label->setGeometry(twips.x() / kTwipsPerPixel, twips.y() / kTwipsPerPixel,
                     twips.width() / kTwipsPerPixel, twips.height() / kTwipsPerPixel);
  return label;
}

}  // namespace

WaitingDialog::WaitingDialog(VaneProgram program, QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmWaiting"));
  setWindowTitle(QStringLiteral("Waiting"));
  // Fixed border, a title, and no close, minimise or maximise box.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setModal(false);
  // It takes no input: no focus, no clicks, and it never takes the focus from the window that
  // gets the device's keys.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);

  QFont font(QStringLiteral("Times New Roman"), 12);
  font.setItalic(true);
  const bool mag = program == VaneProgram::Magvane;
  // Sizes in twips; magvane's box is the wider one and has the extra line.
  const int width = mag ? 5400 : 4200;
  MakeLabel(this, "Label1", "Processing,", font, QRect(240, 240, 1200, 375));
  MakeLabel(this, "Label2", mag ? "please wait ....." : "please wait .......", font,
            QRect(1440, 240, width - 1680, 375));
  int y = 720;
  if (mag) {
    MakeLabel(this, "Label3", "Please don't press any key", font, QRect(240, y, width - 480, 375));
    y += 480;
  }
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("ProgressBar1"));
  progress_->setGeometry(240 / kTwipsPerPixel, y / kTwipsPerPixel, (width - 480) / kTwipsPerPixel,
                         300 / kTwipsPerPixel);
  progress_->setTextVisible(true);
  progress_->hide();
  setFixedSize(width / kTwipsPerPixel, (y + 480) / kTwipsPerPixel);
  FitToFont(this);
  CenterWidget(this);
}

void WaitingDialog::SetProgress(int done, int total) {
  if (total <= 0) {
    progress_->hide();
    return;
  }
  progress_->setRange(0, total);
  progress_->setValue(done < 0 ? 0 : (done > total ? total : done));
  progress_->show();
}

bool WaitingDialog::ProgressShown() const {
  return !progress_->isHidden();
}

void WaitingDialog::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  CenterWidget(this);
}

void WaitingDialog::closeEvent(QCloseEvent *event) {
  // Only the operation that showed the box closes it, never the person.
  if (event->spontaneous()) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void WaitingDialog::keyPressEvent(QKeyEvent *event) {
  event->accept();
}

}  // namespace vane
