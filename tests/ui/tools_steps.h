#pragma once

#include <QApplication>
#include <QMenu>
#include <QTableWidget>
#include <QtTest>

namespace vane::test {

// Chooses an entry of a window's Tools menu as a person does with the keyboard: Alt+T opens the
// menu, the arrow keys move to the entry, Enter takes it. An entry that reads the reader starts
// once the key is up, from the event loop.
inline void ChooseFromTools(QWidget *window, const char *entry) {
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window));
  QTest::keyClick(window, Qt::Key_T, Qt::AltModifier);
  auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
  QVERIFY(menu != nullptr && menu->objectName() == QStringLiteral("mnuTools"));
  for (int guard = 0; guard < 20 && (menu->activeAction() == nullptr ||
                                     menu->activeAction()->objectName() != entry);
       ++guard) {
    QTest::keyClick(menu, Qt::Key_Down);
  }
  QVERIFY(menu->activeAction() != nullptr);
  QCOMPARE(menu->activeAction()->objectName(), QString::fromLatin1(entry));
  QTest::keyClick(menu, Qt::Key_Return);
  QCoreApplication::processEvents();
}

// The texts of a row of the compare window's table.
inline QStringList Row(QTableWidget *table, int row) {
  QStringList cells;
  for (int c = 0; c < table->columnCount(); ++c) {
    cells << table->item(row, c)->text();
  }
  return cells;
}

}  // namespace vane::test
