#pragma once

#include <QPushButton>
#include <QWidget>
#include <functional>

namespace vane::magvane {

// The launcher: one visible button that connects to the reader; three mode buttons lie below
// the initial client area and are reached by Tab or by enlarging the window.
class Form2 : public QWidget {
  Q_OBJECT

 public:
  explicit Form2(QWidget *parent = nullptr);

  QPushButton *Command1;  // "Connect to Msr"
  QPushButton *Command2;  // "v200"
  QPushButton *Command3;  // "v190"
  QPushButton *Command4;  // "v1.7"

  // Asked when the user closes the launcher; false keeps it open.
  std::function<bool()> onClose;

 protected:
  void closeEvent(QCloseEvent *event) override;
};

}  // namespace vane::magvane
