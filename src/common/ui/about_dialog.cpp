/*
 * Builds Eepvane's About box from twip coordinates on one framed picture area, fits it to the font
 * and centres it. The version and firmware labels are kept so the main window can read the one and
 * set the other. Leaving goes only through "OK": Unload sets a flag that closeEvent checks, and
 * Esc is swallowed.
 */
#include "common/ui/about_dialog.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "common/system_information.h"
#include "common/ui/center_widget.h"
#include "common/ui/fit_to_font.h"

namespace vane {

namespace {

// Integer division by kTwipsPerPixel turns 1200 twips into 80 pixels. Word wrap lets FitToFont
// grow a label downwards rather than across.
QLabel *MakeLabel(QWidget *parent, const char *name, const char *text, int left, int top, int width,
                  int height) {
  auto *label = new QLabel(QString::fromLatin1(text), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setWordWrap(true);
  label->setGeometry(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel,
                     height / kTwipsPerPixel);
  return label;
}

}  // namespace

AboutDialog::AboutDialog(Dialogs &dialogs, System &system, QWidget *parent)
    : QDialog(parent), dialogs_(dialogs), system_(system) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("About MSR"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setModal(false);
  // Once OK closes the box the object is destroyed, along with label3_ and label6_.
  setAttribute(Qt::WA_DeleteOnClose);

  // All controls sit on one picture area.
  auto *picture = new QFrame(this);
  picture->setObjectName(QStringLiteral("Picture1"));
  picture->setFrameShape(QFrame::StyledPanel);
  picture->setGeometry(0, 0, 5700 / kTwipsPerPixel, 3600 / kTwipsPerPixel);

  QFont big = font();
  big.setPointSize(big.pointSize() + 4);
  big.setBold(true);
  QLabel *maker = MakeLabel(picture, "Label1", "QUENLOR", 1200, 240, 4200, 480);
  maker->setFont(big);
  MakeLabel(picture, "Label2", "MSR setup program", 1200, 780, 4200, 300);
  label3_ = MakeLabel(picture, "Label3", kAboutVersion, 1200, 1080, 4200, 300);
  MakeLabel(picture, "Label4", "Win95/98/ME/XP/2000", 1200, 1380, 4200, 300);
  MakeLabel(picture, "Label5", "For the VR62 and VR68 point-of-sale keyboards", 1200, 1680, 4200,
            480);
  // This caption stays until SetFirmwareText replaces it.
  label6_ = MakeLabel(picture, "Label6", "Label6", 1200, 2220, 4200, 300);

  auto *sysInfo = new QPushButton(QStringLiteral("System Info...."), picture);
  sysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
  sysInfo->setGeometry(3960 / kTwipsPerPixel, 2640 / kTwipsPerPixel, 1455 / kTwipsPerPixel,
                       345 / kTwipsPerPixel);
  auto *end = new QPushButton(QStringLiteral("OK"), picture);
  end->setObjectName(QStringLiteral("cmdAboutEnd"));
  end->setGeometry(3960 / kTwipsPerPixel, 3060 / kTwipsPerPixel, 1455 / kTwipsPerPixel,
                   345 / kTwipsPerPixel);
  for (QPushButton *b : {sysInfo, end}) {
    // Neither button takes the default role on gaining focus, so Enter does not press one by
    // itself.
    b->setAutoDefault(false);
  }
  connect(sysInfo, &QPushButton::clicked, this, &AboutDialog::SystemInfo);
  connect(end, &QPushButton::clicked, this, &AboutDialog::Unload);

  // The size is fixed before FitToFont, which sees minimum equal to maximum and so fixes the box
  // at its grown size instead of only resizing it.
  setFixedSize(5700 / kTwipsPerPixel, 3600 / kTwipsPerPixel);
  FitToFont(this);
  CenterWidget(this);
}

void AboutDialog::SetFirmwareText(const std::string &text) {
  label6_->setText(QString::fromLatin1(text.data(), static_cast<int>(text.size())));
}

std::string AboutDialog::VersionText() const {
  return label3_->text().toLatin1().toStdString();
}

void AboutDialog::SystemInfo() {
  if (!StartSystemInformation(system_)) {
    dialogs_.MessageBox(kSystemInfoUnavailable, "", Icon::None, Buttons::Ok);
  }
}

void AboutDialog::Unload() {
  unloading_ = true;
  close();
}

void AboutDialog::closeEvent(QCloseEvent *event) {
  // "OK" is the only way out.
  if (!unloading_ && event->spontaneous()) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void AboutDialog::keyPressEvent(QKeyEvent *event) {
  // Esc would reject the dialog and so close it; only "OK" does that.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void AboutDialog::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // Centred again once shown, now that the frame's size is known; the constructor could use only
  // the client size.
  CenterWidget(this);
}

}  // namespace vane
