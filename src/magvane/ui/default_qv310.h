#pragma once

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <functional>

#include "magvane/app/magvane_app.h"

namespace vane::magvane {

// "Preconfigured MSR Settings": character mode from charmode.dat or the reader's own default
// set. The preset itself is the caller's (onOk).
class DefaultQV310 : public QWidget {
  Q_OBJECT

 public:
  explicit DefaultQV310(QWidget *parent = nullptr);

  PresetChoice Choice() const;

  QGroupBox *fraType;
  QRadioButton *optCharMode;       // "Character Mode"
  QRadioButton *optReaderDefault;  // "Ridu OPOS/JavaPOS Defaults"
  QPushButton *cmdOK;
  QPushButton *cmdPrevious;  // "Previous Menu"

  // Runs the preset; the window closes afterwards unless it returns false.
  std::function<bool(PresetChoice)> onOk;
  // Asked before any close; false keeps the window.
  std::function<bool()> mayClose;
  // Called once the window has accepted a close; it is deleted afterwards.
  std::function<void()> onClosed;

 protected:
  void closeEvent(QCloseEvent *event) override;
};

}  // namespace vane::magvane
