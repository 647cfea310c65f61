/*
 * Draws the command-button pictures with QPainter on a transparent 32-pixel square and wraps the
 * result in a QIcon. The read, write and reset pictures share the chip from DrawChip and differ
 * only by the mark above it. That mark is an arrow leaving the chip, an arrow coming down to it,
 * or a circular arrow. DrawArrow builds the head from the line's direction, so it works at any
 * angle.
 */
#include "eepvane/ui/button_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace vane::eepvane {

namespace {

// The coordinates in DrawButtonPicture are laid out for this size.
constexpr int kSize = 32;

// A chip with pins: the EEPROM the read, write and reset pictures act on.
void DrawChip(QPainter &p, const QRectF &body) {
  p.setPen(QPen(QColor(40, 40, 40), 1.2));
  for (int i = 0; i < 4; ++i) {
    // Pins are spaced evenly from 3 px inside each end, so for the 24-wide bodies they sit at left
    // + 3, 9, 15 and 21.
    const qreal x = body.left() + 3 + i * (body.width() - 6) / 3;
    p.drawLine(QPointF(x, body.top() - 3), QPointF(x, body.top()));
    p.drawLine(QPointF(x, body.bottom()), QPointF(x, body.bottom() + 3));
  }
  p.setBrush(QColor(60, 60, 70));
  // The body keeps the pins' pen, so its outline matches them.
  p.drawRoundedRect(body, 2, 2);
  p.setBrush(QColor(200, 200, 200));
  p.drawEllipse(QPointF(body.left() + 3.5, body.top() + 3.5), 1.2, 1.2);
}

void DrawArrow(QPainter &p, QPointF from, QPointF to, const QColor &color) {
  p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(from, to);
  const QPointF d = to - from;
  // The length is at least 1, so equal end points do not divide by zero.
  const qreal len = std::max<qreal>(1.0, std::hypot(d.x(), d.y()));
  const QPointF u(d.x() / len, d.y() / len);
  const QPointF n(-u.y(), u.x());
  QPolygonF head;
  // The tip sits 3 px beyond to, and the base 5 px back and 5 px to each side: from (16,17) to
  // (16,3), the head is (16,0), (21,8), (11,8).
  head << to + u * 3 << to - u * 5 + n * 5 << to - u * 5 - n * 5;
  // With no pen, the fill alone shapes the head, so the wide line pen does not blunt it.
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPolygon(head);
}

}  // namespace

QIcon DrawButtonPicture(ButtonPicture picture) {
  QPixmap pm(kSize, kSize);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  switch (picture) {
    case ButtonPicture::Open: {
      // An opened folder.
      p.setPen(QPen(QColor(120, 90, 20), 1.2));
      p.setBrush(QColor(230, 190, 80));
      p.drawRect(QRectF(3, 9, 22, 17));
      p.drawRect(QRectF(3, 6, 9, 4));
      QPolygonF flap;
      flap << QPointF(7, 14) << QPointF(29, 14) << QPointF(25, 26) << QPointF(3, 26);
      p.setBrush(QColor(250, 215, 110));
      p.drawPolygon(flap);
      break;
    }
    case ButtonPicture::Save: {
      // A diskette.
      p.setPen(QPen(QColor(20, 30, 80), 1.2));
      p.setBrush(QColor(50, 80, 170));
      p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
      p.setBrush(QColor(235, 235, 235));
      p.drawRect(QRectF(8, 4, 16, 9));
      p.setBrush(QColor(60, 60, 60));
      p.drawRect(QRectF(18, 5.5, 3, 6));
      p.setBrush(QColor(250, 250, 250));
      p.drawRect(QRectF(8, 17, 16, 11));
      break;
    }
    case ButtonPicture::ReadEeprom:
      DrawChip(p, QRectF(4, 19, 24, 9));
      DrawArrow(p, QPointF(16, 17), QPointF(16, 3), QColor(20, 140, 40));
      break;
    case ButtonPicture::WriteEeprom:
      DrawChip(p, QRectF(4, 19, 24, 9));
      DrawArrow(p, QPointF(16, 2), QPointF(16, 13), QColor(200, 60, 20));
      break;
    case ButtonPicture::ResetEeprom: {
      DrawChip(p, QRectF(4, 21, 24, 8));
      p.setPen(QPen(QColor(170, 110, 0), 2.6, Qt::SolidLine, Qt::RoundCap));
      p.setBrush(Qt::NoBrush);
      // Angles are in sixteenths of a degree: the arc starts at 60° and runs 280°
      // counterclockwise, leaving an 80° gap where the head sits.
      p.drawArc(QRectF(8, 2, 16, 16), 60 * 16, 280 * 16);
      QPolygonF head;
      head << QPointF(21, 1) << QPointF(25, 7) << QPointF(18, 7.5);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(170, 110, 0));
      p.drawPolygon(head);
      break;
    }
    case ButtonPicture::Exit: {
      // A door standing open.
      p.setPen(QPen(QColor(70, 40, 20), 1.2));
      p.setBrush(QColor(90, 60, 30));
      p.drawRect(QRectF(8, 3, 16, 26));
      QPolygonF door;
      door << QPointF(8, 3) << QPointF(18, 6) << QPointF(18, 30) << QPointF(8, 29);
      p.setBrush(QColor(190, 130, 70));
      p.drawPolygon(door);
      p.setBrush(QColor(240, 220, 80));
      p.drawEllipse(QPointF(15.5, 17), 1.3, 1.3);
      break;
    }
  }
  // Painting ends before the pixmap goes to QIcon, so the icon holds every stroke.
  p.end();
  return QIcon(pm);
}

}  // namespace vane::eepvane
