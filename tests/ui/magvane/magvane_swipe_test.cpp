/*
 * Drives the swipe preview window that the main menu's Tools menu opens, over a 2.00 virtual
 * reader whose settings were read with "Read Device", and checks the preview's received text,
 * key-stroke table, notes and change labels. Open triggers the mnuTestSwipe action, finds the
 * window as a child of the main menu, and sets the host layout to US, so every test starts from
 * the same host. Each test then edits a card track, a reader setting or the host layout, and reads
 * Preview() and the window's controls straight after the edit. The window must therefore recompute
 * by itself.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QtTest>

#include "magvane_rig.h"
#include "settings/ui/swipe_preview_window.h"
#ifdef _WIN32
#include "platform/win32/win32_keyboard_hook.h"
#endif

namespace vane::magvane {

using test::FocusByKeyboard;
using test::MagvaneRig;

// "Test Swipe…" of the main menu's Tools menu over a 2.00 reader whose settings were read; how
// the entry opens the window is tested with both programs in ui/settings/tools_menu_test.cpp.
class MagvaneSwipeTest : public QObject {
  Q_OBJECT

 private slots:
  void aPreambleEditShowsInThePreview();
  void cardEditsByKeyboardAndScreenReader();
  void aForeignHostLayoutMarksChangedCharacters();
  void opensShowingSeveralKeyStrokesWithEveryColumn();

 private:
  // Returns null when the action is missing, so the caller's QVERIFY fails instead of
  // dereferencing it. The window is looked up right after trigger, so the action must create it at
  // once as a child of the main menu.
  static SwipePreviewWindow *Open(MagvaneRig &rig) {
    auto *action = rig.Main().findChild<QAction *>(QStringLiteral("mnuTestSwipe"));
    if (action == nullptr) {
      return nullptr;
    }
    action->trigger();
    auto *window = rig.Main().findChild<SwipePreviewWindow *>();
    if (window != nullptr) {
      // findText gives -1 when "US" is not listed, and setCurrentIndex(-1) then clears the choice.
      // The tests rely on US being present.
      window->cboHostLayout->setCurrentIndex(window->cboHostLayout->findText("US"));
    }
    return window;
  }
  // Lets the window's look after an event run, as the event loop does.
  static void Settle() { QCoreApplication::processEvents(); }
};

void MagvaneSwipeTest::aPreambleEditShowsInThePreview() {
  MagvaneRig rig(MagvaneRig::Reader("2.00"));
  rig.Connect();
  rig.Main().Command1->click();  // "Read Device"
  SwipePreviewWindow *swipe = Open(rig);
  QVERIFY(swipe != nullptr);
  const QString before = QString::fromStdString(swipe->Preview().receivedText);
  // The message shows the actual text when the start differs. The sample card's track 1 begins
  // with the '%' start sentinel and then the card number.
  QVERIFY2(before.startsWith("%B4111111111111111^"), qPrintable(before));
  QVERIFY(swipe->grdStrokes->rowCount() > 0);
  // Columns 1 to 3 hold the key's code, "Make" and the character it types. Row 1 is the first row
  // for '%'.
  QCOMPARE(swipe->grdStrokes->item(1, 1)->text(), QStringLiteral("2E"));  // % is Shift 5
  QCOMPARE(swipe->grdStrokes->item(1, 2)->text(), QStringLiteral("Make"));
  QCOMPARE(swipe->grdStrokes->item(1, 3)->text(), QStringLiteral("%"));

  // The data preamble, edited the way a person does it: Space on the field's Edit button.
  rig.Main().CmdSettings->click();
  rig.windows.Settings()->cmdAdvanced->click();
  MsrAdvance *advance = rig.windows.Advance();
  QVERIFY(advance != nullptr);
  // The rig pops the front of this queue when the dialog opens, so the answer must be queued
  // before the Edit button is pressed.
  rig.prePostAnswers.push_back({false, "XY{Tab}"});
  FocusByKeyboard(advance->EditButton(0));
  QTest::keyClick(advance->EditButton(0), Qt::Key_Space);
  // The preview is read only after the posted events have run, so it sees the edited preamble.
  Settle();
  // The preamble is only put in front of the earlier text. The swipe itself is sent as before.
  QCOMPARE(QString::fromStdString(swipe->Preview().receivedText), "XY{Tab}" + before);
  QVERIFY(swipe->txtReceived->toPlainText().startsWith("XY{Tab}%B4111"));
  // Strokes of the preamble come first in the table, and column 0 names their source.
  QCOMPARE(swipe->grdStrokes->item(0, 0)->text(), QStringLiteral("Data preamble"));

  // Runs only when the variable names a file. It sets GERMANY, refreshes, enlarges the window to
  // at least 760 by 640 pixels, and saves a picture there.
  if (const QByteArray shot = qgetenv("VANE_SWIPE_SCREENSHOT"); !shot.isEmpty()) {
    rig.app.Tables.MsrTable[68] = '3';  // GERMANY, on the US host: the changes show
    swipe->cmdRefresh->click();
    swipe->resize(swipe->sizeHint().expandedTo(QSize(760, 640)));
    QVERIFY(swipe->grab().save(QString::fromLocal8Bit(shot)));
  }
}

void MagvaneSwipeTest::cardEditsByKeyboardAndScreenReader() {
  MagvaneRig rig(MagvaneRig::Reader("2.00"));
  rig.Connect();
  rig.Main().Command1->click();
  SwipePreviewWindow *swipe = Open(rig);
  QVERIFY(swipe != nullptr);

  // The third sample holds track 2 only; the arrow key picks it.
  FocusByKeyboard(swipe->cboSample);
  // End jumps to the combo box's last sample. The checks below expect that sample to have an empty
  // track 1 and a non-empty track 2.
  QTest::keyClick(swipe->cboSample, Qt::Key_End);
  QCOMPARE(swipe->txtTrack[0]->text(), QString());
  QVERIFY(!swipe->txtTrack[1]->text().isEmpty());

  FocusByKeyboard(swipe->txtTrack[1]);
  // Selecting all first makes the typed text replace the sample's track 2 instead of being added
  // to it.
  swipe->txtTrack[1]->selectAll();
  QTest::keyClicks(swipe->txtTrack[1], "123=45");
  // Track 2 is framed by ';' and '?' and ends with {CR}.
  QCOMPARE(QString::fromStdString(swipe->Preview().receivedText), QStringLiteral(";123=45?{CR}"));
  // The expected label is built from the preview's own stroke count, so only the wording and the
  // delay part are fixed here.
  QCOMPARE(swipe->lblTotals->text(), QStringLiteral("Key codes sent: %1    No delay between codes")
                                         .arg(swipe->Preview().strokes.size()));

  // A letter cannot be on track 2: the preview says so and still shows what would be sent.
  QTest::keyClicks(swipe->txtTrack[1], "A");
  QVERIFY(swipe->lblNotes->text().contains("Track 2 cannot hold \"A\""));

  // The accessibility toggle checks the box. Marking the track unreadable empties both the
  // preview's strokes and the table.
  test::ToggleByAccessibility(swipe->chkUnreadable[1]);
  QVERIFY(swipe->chkUnreadable[1]->isChecked());
  QVERIFY(swipe->Preview().strokes.empty());
  QCOMPARE(swipe->grdStrokes->rowCount(), 0);
  QVERIFY(swipe->lblNotes->text().contains(
      "Track 2 is unreadable: the reader sends nothing for the swipe."));
}

// After the window is exposed, at least five rows must fit the table's viewport, and all columns
// must fit its width.
void MagvaneSwipeTest::opensShowingSeveralKeyStrokesWithEveryColumn() {
  MagvaneRig rig(MagvaneRig::Reader("2.00"));
  rig.Connect();
  rig.Main().Command1->click();
  SwipePreviewWindow *swipe = Open(rig);
  QVERIFY(swipe != nullptr);
  // Row heights and viewport sizes are final only once the window is shown and exposed.
  QVERIFY(QTest::qWaitForWindowExposed(swipe));
  QTableWidget *table = swipe->grdStrokes;
  QVERIFY(table->rowCount() > 5);
  const int rowHeight = table->rowHeight(0);
  QVERIFY2(table->viewport()->height() >= 5 * rowHeight,
           qPrintable(QStringLiteral("%1 px for rows of %2 px")
                          .arg(table->viewport()->height())
                          .arg(rowHeight)));
  QVERIFY2(table->horizontalHeader()->length() <= table->viewport()->width(),
           qPrintable(QStringLiteral("columns of %1 px in %2 px")
                          .arg(table->horizontalHeader()->length())
                          .arg(table->viewport()->width())));
}

void MagvaneSwipeTest::aForeignHostLayoutMarksChangedCharacters() {
  MagvaneRig rig(MagvaneRig::Reader("2.00"));
  rig.Connect();
  rig.Main().Command1->click();
  // The language is set before Open, so the window opens with a GERMANY reader against the US host
  // that Open picks.
  rig.app.Tables.MsrTable[68] = '3';  // GERMANY
  SwipePreviewWindow *swipe = Open(rig);
  QVERIFY(swipe != nullptr);
  // Only track 1 holds text, so the changes counted below come from "ZY" and its sentinels.
  swipe->txtTrack[0]->setText("ZY");
  swipe->txtTrack[1]->clear();
  swipe->txtTrack[2]->clear();
  QVERIFY(swipe->lblReader->text().contains("keyboard language GERMANY"));
#ifdef _WIN32
  // Wine 8's LoadKeyboardLayoutA hands back the desktop's layout (US) whatever is asked for, so
  // the preview rightly refuses GERMANY there; on Windows a missing layout fails the test.
  if (const std::string error = swipe->Preview().error;
      RunningUnderWine() && error.rfind("Windows has no keyboard layout", 0) == 0) {
    QSKIP(qPrintable("Wine loads no layout but the desktop's: " + QString::fromStdString(error)));
  }
#endif
  // The reader sends "%ZY?{CR}", as the matching host shows below. A US host receives Z and Y
  // swapped and '?' as '_', which makes three changed characters.
  QCOMPARE(QString::fromStdString(swipe->Preview().receivedText), QStringLiteral("%YZ_{CR}"));
  QVERIFY(swipe->txtReceived->toHtml().contains("text-decoration: underline"));
  QVERIFY2(swipe->lblChanged->text().startsWith("3 characters arrive changed"),
           qPrintable(swipe->lblChanged->text()));
  QVERIFY(swipe->lblChanged->text().contains(QString::fromUtf8("Z \u2192 Y")));
  int changedRows = 0;
  for (int r = 0; r < swipe->grdStrokes->rowCount(); ++r) {
    // Column 4 has text only in a row whose character arrives changed. Counting those rows gives
    // the same three.
    changedRows += swipe->grdStrokes->item(r, 4)->text().isEmpty() ? 0 : 1;
  }
  QCOMPARE(changedRows, 3);

  FocusByKeyboard(swipe->cboHostLayout);
  // GERMANY must come after the current entry in the list for Down to reach it.
  while (swipe->cboHostLayout->currentText() != "GERMANY") {
    QTest::keyClick(swipe->cboHostLayout, Qt::Key_Down);
  }
  // With the host matching the reader, every character arrives as it is sent.
  QCOMPARE(QString::fromStdString(swipe->Preview().receivedText), QStringLiteral("%ZY?{CR}"));
  QCOMPARE(swipe->lblChanged->text(),
           QStringLiteral("Every character arrives as the reader sends it."));
}

}  // namespace vane::magvane

QTEST_MAIN(vane::magvane::MagvaneSwipeTest)
#include "magvane_swipe_test.moc"
