/*
 * Builds the launcher: four buttons stacked in twips inside a window too short to show more than
 * "Connect to Msr". The three mode buttons stay reachable by Tab. Close requests are passed to
 * onClose.
 */
#include "magvane/ui/form2.h"

#include <QCloseEvent>

#include "common/ui/fit_to_font.h"
#include "common/ui/program_icon.h"
#include "magvane/ui/twips.h"
#include "magvane/ui/window_close.h"

namespace vane::magvane {

namespace {

// Makes a Latin-1 captioned, named button at a rectangle given in twips.
QPushButton *MakeButton(QWidget *parent, const char *name, const char *caption, int left, int top,
                        int width, int height) {
  auto *b = new QPushButton(QString::fromLatin1(caption), parent);
  b->setObjectName(QLatin1String(name));
  PlaceTwips(b, left, top, width, height);
  return b;
}

}  // namespace

Form2::Form2(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("Msr Setting Utility"));
  setWindowIcon(ProgramIcon(VaneProgram::Magvane));
  UseDesignFont(this);
  Command1 = MakeButton(this, "Command1", "Connect to Msr", 480, 240, 1815, 615);
  // Its top of 1320 twips lies below the 1110-twip height set further down, so this button and the
  // two after it start out of view.
  Command2 = MakeButton(this, "Command2", "v200", 480, 1320, 1815, 735);
  Command3 = MakeButton(this, "Command3", "v190", 480, 2400, 1815, 855);
  Command4 = MakeButton(this, "Command4", "v1.7", 480, 3600, 1815, 975);
  setTabOrder(Command1, Command2);
  setTabOrder(Command2, Command3);
  setTabOrder(Command3, Command4);
  // The initial size, 2805 by 1110 twips, fits only the first button.
  resize(Px(2805), Px(1110));
  // Only "Connect to Msr" shows at first; the mode buttons appear when the window is enlarged.
  FitToFont(this,
            {QStringLiteral("Command2"), QStringLiteral("Command3"), QStringLiteral("Command4")});
}

void Form2::closeEvent(QCloseEvent *event) {
  // onClose decides whether the close goes ahead.
  HandleClose(event, onClose);
}

}  // namespace vane::magvane
