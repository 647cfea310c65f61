#pragma once

#include <QApplication>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QtTest>

namespace vane::test {

// "Verify after programming" as if never chosen: the remembered choice goes to a settings file of
// the test's own, emptied here.
inline void ForgetTheVerifyChoice() {
  QStandardPaths::setTestModeEnabled(true);
  QSettings(QStringLiteral("magvane-suite"), QCoreApplication::applicationName()).clear();
}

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

// The access key of each entry of a menu, upper case, in order; a space for an entry without
// one.
inline QString AccessKeys(QMenu *menu) {
  QString keys;
  for (QAction *a : menu->actions()) {
    if (a->isSeparator()) {
      continue;
    }
    const QString text = a->text();
    const qsizetype at = text.indexOf(QLatin1Char('&'));
    keys += at >= 0 && at + 1 < text.size() ? text.at(at + 1).toUpper() : QLatin1Char(' ');
  }
  return keys;
}

// Every entry of the window's Tools menu has an access key of its own, and Alt+T then that key
// takes the entry, as a person who knows the keys chooses it.
inline void EveryToolsEntryHasItsOwnAccessKey(QWidget *window, QMenu *tools) {
  const QString keys = AccessKeys(tools);
  QVERIFY2(!keys.contains(QLatin1Char(' ')), qPrintable(keys));
  for (QChar k : keys) {
    QVERIFY2(keys.count(k) == 1, qPrintable(keys));
  }
  QAction *verify = tools->findChild<QAction *>(QStringLiteral("mnuVerify"));
  QVERIFY(verify != nullptr);
  const bool before = verify->isChecked();
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window));
  QTest::keyClick(window, Qt::Key_T, Qt::AltModifier);
  auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
  QVERIFY(menu == tools);
  QTest::keyClick(menu, Qt::Key_V);
  QCoreApplication::processEvents();
  QCOMPARE(verify->isChecked(), !before);
  verify->trigger();  // as it was, for the other tests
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
