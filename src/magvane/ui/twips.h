#pragma once

#include <QFont>
#include <QWidget>

namespace vane::magvane {

// The windows were laid out in twips; 15 twips are one pixel at 96 dpi.
constexpr int Px(int twips) {
  return twips / 15;
}

inline void PlaceTwips(QWidget *w, int left, int top, int width, int height) {
  w->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

// The windows were drawn for an 8-point system font; larger lettering would not fit the
// controls' sizes. Call before the controls are created, so they inherit it.
inline void UseDesignFont(QWidget *window) {
  QFont font = window->font();
  font.setPointSize(8);
  window->setFont(font);
}

// Control arrays keep their index in the object name, e.g. "Text1(7)".
inline QString IndexedName(const char *base, int index) {
  return QStringLiteral("%1(%2)").arg(QLatin1String(base)).arg(index);
}

}  // namespace vane::magvane
