#pragma once

#include <QAction>
#include <QMenu>
#include <QString>

namespace vane {

// A menu entry with its caption (UTF-8, for the "…" of entries that open a dialog; "&" before
// its access key, one of its own in the menu) and the object name tests and the window code find
// it by.
inline QAction *AddMenuEntry(QMenu &menu, const char *name, const char *caption) {
  QAction *a = menu.addAction(QString::fromUtf8(caption));
  a->setObjectName(QLatin1String(name));
  return a;
}

}  // namespace vane
