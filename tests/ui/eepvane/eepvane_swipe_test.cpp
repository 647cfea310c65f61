#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

#include "eepvane_rig.h"
#include "settings/ui/swipe_preview_window.h"

using vane::eepvane::test::Rig;

namespace vane::eepvane {

// "Test Swipe…" of eepvane's Tools menu over a 1.7 reader read at start; how the entry opens the
// window is tested with both programs in ui/settings/tools_menu_test.cpp.
class EepvaneSwipeTest : public QObject {
  Q_OBJECT

 private slots:
  void anItemChoiceShowsInThePreview();
};

void EepvaneSwipeTest::anItemChoiceShowsInThePreview() {
  Rig rig;
  rig.Start();
  auto *action = rig.window->findChild<QAction *>(QStringLiteral("mnuTestSwipe"));
  QVERIFY(action != nullptr);
  action->trigger();
  auto *swipe = rig.window->findChild<SwipePreviewWindow *>();
  QVERIFY(swipe != nullptr && swipe->isVisible());
  swipe->cboHostLayout->setCurrentIndex(swipe->cboHostLayout->findText("US"));
  QVERIFY(swipe->lblReader->text().startsWith("Reader: firmware 1.7"));
  swipe->txtTrack[0]->clear();
  swipe->txtTrack[2]->clear();
  swipe->txtTrack[1]->setText("12");
  const QString before = QString::fromStdString(swipe->Preview().receivedText);
  QVERIFY2(before.contains("12"), qPrintable(before));

  // "Send Start/Stop Code" switched with the keyboard in its row's chooser.
  const bool sentinelsOn = rig.Shown(61) == "YES";
  QComboBox *chooser = rig.Chooser("cb(61)");
  chooser->window()->activateWindow();
  chooser->setFocus(Qt::TabFocusReason);
  QTest::keyClick(chooser, sentinelsOn ? Qt::Key_Up : Qt::Key_Down);
  QCoreApplication::processEvents();
  QCOMPARE(rig.Shown(61), sentinelsOn ? QString("NO") : QString("YES"));
  const QString after = QString::fromStdString(swipe->Preview().receivedText);
  QCOMPARE(after.contains(";12?"), !sentinelsOn);
  QCOMPARE(before.contains(";12?"), sentinelsOn);
}

}  // namespace vane::eepvane

QTEST_MAIN(vane::eepvane::EepvaneSwipeTest)
#include "eepvane_swipe_test.moc"
