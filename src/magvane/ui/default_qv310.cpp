/*
 * Builds the "Preconfigured MSR Settings" dialog: a frame with two radio buttons plus OK and
 * "Previous Menu", placed in twips and then fitted to the font. OK passes Choice() to onOk and
 * closes unless onOk returns false. "Previous Menu" closes at once. Every close, from either
 * button or the title bar, goes through closeEvent, which hands mayClose and onClosed on to
 * HandleClose.
 */
#include "magvane/ui/default_qv310.h"

#include <QCloseEvent>

#include "common/ui/fit_to_font.h"
#include "magvane/ui/twips.h"
#include "magvane/ui/window_close.h"

namespace vane::magvane {

DefaultQV310::DefaultQV310(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DefaultQV310"));
  UseDesignFont(this);
  setWindowTitle(QStringLiteral("Preconfigured MSR Settings"));
  // A fixed-size dialog frame with title, system menu and close button, and no minimize or
  // maximize hints.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);

  fraType = new QGroupBox(QStringLiteral("Select Default Type"), this);
  fraType->setObjectName(QStringLiteral("fraType"));
  PlaceTwips(fraType, 360, 240, 4215, 2535);
  optCharMode = new QRadioButton(QStringLiteral("Character Mode"), fraType);
  optCharMode->setObjectName(QStringLiteral("optCharMode"));
  PlaceTwips(optCharMode, 120, 600, 3855, 375);
  optReaderDefault = new QRadioButton(QStringLiteral("Ridu OPOS/JavaPOS Defaults"), fraType);
  optReaderDefault->setObjectName(QStringLiteral("optReaderDefault"));
  PlaceTwips(optReaderDefault, 120, 1200, 3855, 375);

  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  PlaceTwips(cmdOK, 4680, 1920, 1215, 375);
  cmdPrevious = new QPushButton(QStringLiteral("Previous Menu"), this);
  cmdPrevious->setObjectName(QStringLiteral("cmdPrevious"));
  PlaceTwips(cmdPrevious, 4680, 2400, 1215, 375);

  connect(cmdOK, &QPushButton::clicked, this, [this] {
    // With no onOk set, OK only closes the window.
    if (!onOk || onOk(Choice())) {
      close();
    }
  });
  // Nothing is applied here; the close still passes through closeEvent and mayClose.
  connect(cmdPrevious, &QPushButton::clicked, this, &QWidget::close);

  setTabOrder(optCharMode, optReaderDefault);
  setTabOrder(optReaderDefault, cmdOK);
  setTabOrder(cmdOK, cmdPrevious);
  setFixedSize(Px(6030), Px(3195));
  FitToFont(this);
}

PresetChoice DefaultQV310::Choice() const {
  // Both buttons start unchecked, so Choice gives None until the user picks one.
  if (optCharMode->isChecked()) {
    return PresetChoice::CharacterMode;
  }
  if (optReaderDefault->isChecked()) {
    return PresetChoice::ReaderDefault;
  }
  return PresetChoice::None;
}

void DefaultQV310::closeEvent(QCloseEvent *event) {
  HandleClose(event, mayClose, onClosed);
}

}  // namespace vane::magvane
