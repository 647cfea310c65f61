/*
 * Builds the main menu window: a fixed-size window with a label, a "Menu" frame of seven equal
 * buttons, a "Read All Devices" button placed below the fixed client area, and a menu bar with an
 * empty Tools menu. Every position is given in twips through PlaceTwips. The reply timer Timer1 is
 * made from the clock passed in. Every close of the window goes through HandleClose with onClose.
 */
#include "magvane/ui/mainqv310.h"

#include <QCloseEvent>

#include "common/ui/fit_to_font.h"
#include "common/ui/program_icon.h"
#include "magvane/ui/twips.h"
#include "magvane/ui/window_close.h"

namespace vane::magvane {

namespace {

// Every menu button has left 120, width 2655 and height 495 inside the frame, and only its top
// differs. Callers step the top by 600 (240, 840, … 3840), which leaves a 105-twip gap between
// buttons.
QPushButton *MenuButton(QWidget *frame, const char *name, const char *caption, int top) {
  auto *b = new QPushButton(QString::fromLatin1(caption), frame);
  b->setObjectName(QLatin1String(name));
  PlaceTwips(b, 120, top, 2655, 495);
  return b;
}

}  // namespace

mainqv310::mainqv310(Clock &clock, QWidget *parent) : QWidget(parent), Timer1(clock.CreateTimer()) {
  setObjectName(QStringLiteral("mainqv310"));
  setWindowIcon(ProgramIcon(VaneProgram::Magvane));
  UseDesignFont(this);
  // Leaving out the minimize and maximize hints, together with the fixed-size hint, keeps the
  // window at its design size.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);

  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  // Drawn 15 twips into the frame below; it ends where the frame begins.
  PlaceTwips(Label1, 360, 120, 2895, 360);

  Frame1 = new QGroupBox(QStringLiteral("Menu"), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  PlaceTwips(Frame1, 360, 480, 2895, 4455);

  CmdSettings = MenuButton(Frame1, "CmdSettings", "MSR Settings", 240);
  CmdDefault = MenuButton(Frame1, "CmdDefault", "Default Selection", 840);
  Command1 = MenuButton(Frame1, "Command1", "Read Device", 1440);
  CmdProAll = MenuButton(Frame1, "CmdProAll", "Program  Device", 2040);
  CmdOpen = MenuButton(Frame1, "CmdOpen", "Open MSR configuration File", 2640);
  CmdSave = MenuButton(Frame1, "CmdSave", "Save MSR configuration as", 3240);
  Command2 = MenuButton(Frame1, "Command2", "Read MSR Firmware Version", 3840);

  CmdReadAll = new QPushButton(QStringLiteral("Read All Devices"), this);
  CmdReadAll->setObjectName(QStringLiteral("CmdReadAll"));
  PlaceTwips(CmdReadAll, 3120, 5280, 2415, 375);

  // Tab walks the buttons in their visual order and ends on CmdReadAll, which is the only way to
  // reach it.
  QWidget *order[] = {CmdSettings, CmdDefault, Command1, CmdProAll,
                      CmdOpen,     CmdSave,    Command2, CmdReadAll};
  for (size_t i = 1; i < std::size(order); ++i) {
    setTabOrder(order[i - 1], order[i]);
  }
  MenuBar = new QMenuBar(this);
  MenuBar->setObjectName(QStringLiteral("MenuBar"));
  mnuTools = MenuBar->addMenu(QStringLiteral("&Tools"));
  mnuTools->setObjectName(QStringLiteral("mnuTools"));

  // The client area ends at 5070 twips, above CmdReadAll's top of 5280, so that button lies
  // outside the visible area.
  setFixedSize(Px(3660), Px(5070));
  // "Read All Devices" lies below the client area, reached only with Tab; the menu bar goes above
  // it.
  FitToFont(this, {QStringLiteral("CmdReadAll")});
}

// Both the close box and close() reach this, so onClose is asked either way.
void mainqv310::closeEvent(QCloseEvent *event) {
  HandleClose(event, onClose);
}

}  // namespace vane::magvane
