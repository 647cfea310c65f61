#include "common/ui/center_widget.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "common/driver_setup.h"

namespace vane {

void CenterWidget(QWidget *widget) {
  if (widget == nullptr) {
    return;
  }
  QScreen *screen = widget->screen();
  if (screen == nullptr) {
    screen = QGuiApplication::primaryScreen();
  }
  if (screen == nullptr) {
    return;
  }
  const QRect area = screen->geometry();
  // Before the first show the frame is not known yet; the client size stands in for it.
  const QSize size = widget->isVisible() ? widget->frameGeometry().size() : widget->size();
  const Placement p = CenterWindow(area.width() * kTwipsPerPixel, area.height() * kTwipsPerPixel,
                                   size.width() * kTwipsPerPixel, size.height() * kTwipsPerPixel);
  widget->move(area.x() + p.left / kTwipsPerPixel, area.y() + p.top / kTwipsPerPixel);
}

}  // namespace vane
