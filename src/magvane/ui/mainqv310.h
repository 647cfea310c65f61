#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/clock.h"

namespace vane::magvane {

// The main menu: a column of buttons in the frame "Menu", the version label above it, and
// "Read All Devices" below the fixed client area, reachable only with Tab.
class mainqv310 : public QWidget {
  Q_OBJECT

 public:
  explicit mainqv310(Clock &clock, QWidget *parent = nullptr);

  QLabel *Label1;
  QGroupBox *Frame1;
  QPushButton *CmdSettings;  // "MSR Settings"
  QPushButton *CmdDefault;   // "Default Selection"
  QPushButton *Command1;     // "Read Device"
  QPushButton *CmdProAll;    // "Program  Device"
  QPushButton *CmdOpen;      // "Open MSR configuration File"
  QPushButton *CmdSave;      // "Save MSR configuration as"
  QPushButton *Command2;     // "Read MSR Firmware Version"
  QPushButton *CmdReadAll;   // "Read All Devices"
  // Above the client area; the Tools menu is filled by whoever wires the window.
  QMenuBar *MenuBar;
  QMenu *mnuTools;  // "&Tools"
  // The reply timer of every transaction; no interval until a wait sets one.
  std::unique_ptr<Timer> Timer1;

  // Asked when the user closes the window by its close box; closing the main menu ends the
  // program. False keeps the window open.
  std::function<bool()> onClose;

 protected:
  void closeEvent(QCloseEvent *event) override;
};

}  // namespace vane::magvane
