#pragma once

#include <QPushButton>

namespace vane::magvane {

// A push button whose caption wraps onto more lines when it does not fit, as the windows'
// tall, narrow buttons were drawn. text() stays the caption exactly as given.
class WrapButton : public QPushButton {
  Q_OBJECT

 public:
  WrapButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent) {
    setProperty("vaneWrapsCaption", true);
  }

 protected:
  void paintEvent(QPaintEvent *event) override;
};

}  // namespace vane::magvane
