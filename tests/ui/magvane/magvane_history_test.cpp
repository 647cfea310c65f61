#include <QAccessible>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>

#include "magvane_rig.h"
#include "settings/history.h"
#include "ui/tools_steps.h"

using namespace vane;
using namespace vane::magvane;
using vane::magvane::test::MagvaneRig;

namespace {

using vane::test::ChooseFromTools;

QAction *Entry(mainqv310 &m, const char *name) {
  return m.mnuTools->findChild<QAction *>(QString::fromLatin1(name));
}

QString Cell(QTableWidget *table, int row, int column) {
  return table->item(row, column)->text();
}

}  // namespace

class HistoryWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The remembered choice goes to a settings file of the test's own.
    QStandardPaths::setTestModeEnabled(true);
    QSettings(QStringLiteral("magvane-suite"), QCoreApplication::applicationName()).clear();
  }

  void verifyIsOnByDefaultAndTheChoiceIsRemembered() {
    {
      MagvaneRig rig(MagvaneRig::Reader("2.00"));
      rig.Connect();
      QAction *verify = Entry(rig.Main(), "mnuVerify");
      QVERIFY(verify != nullptr);
      QCOMPARE(verify->text(), QStringLiteral("&Verify after programming"));
      QVERIFY(verify->isCheckable());
      QVERIFY(verify->isChecked());
      QVERIFY(rig.app.VerifyAfterProgramming);
      ChooseFromTools(&rig.Main(), "mnuVerify");
      QVERIFY(!verify->isChecked());
      QVERIFY(!rig.app.VerifyAfterProgramming);
    }
    MagvaneRig again(MagvaneRig::Reader("2.00"));
    again.Connect();
    QVERIFY(!Entry(again.Main(), "mnuVerify")->isChecked());
    QVERIFY(!again.app.VerifyAfterProgramming);
    Entry(again.Main(), "mnuVerify")->trigger();
    QVERIFY(again.app.VerifyAfterProgramming);
  }

  void aMismatchIsAnErrorNamingTheSetting() {
    ReaderState state = MagvaneRig::Reader("2.00");
    state.faults = "ignore-program";
    MagvaneRig rig(state);
    rig.Connect();
    rig.Main().Command1->click();  // "Read Device"
    rig.dialogs.Clear();
    rig.app.Tables.MsrTable[kCellLanguage] = '1';
    rig.Main().CmdProAll->click();  // "Program  Device"
    QCOMPARE(rig.dialogs.boxes.size(), size_t(1));
    QVERIFY(rig.dialogs.boxes[0].text.find("Language Settings: UK (the reader holds: US)") !=
            std::string::npos);
    QVERIFY(rig.windows.Waiting() == nullptr);
  }

  void theHistoryListsWhatChangedAndRestoresFromTheKeyboard() {
    MagvaneRig rig(MagvaneRig::Reader("2.00"));
    settings::History history(rig.system, rig.folder.File("history"));
    rig.app.History.SetHistory(&history);
    const std::vector<uint8_t> factory = rig.ReaderMemory();
    rig.Connect();
    rig.Main().Command1->click();  // "Read Device"
    rig.app.Tables.MsrTable[kCellLanguage] = '1';
    rig.Main().CmdProAll->click();
    rig.app.Tables.MsrTable[kCellDelay] = 0x25;
    rig.Main().CmdProAll->click();
    QCOMPARE(rig.ReaderMemory()[kCellDelay], uint8_t(0x25));
    rig.dialogs.Clear();

    ChooseFromTools(&rig.Main(), "mnuHistory");
    HistoryWindow *w = rig.windows.History();
    QVERIFY(w != nullptr);
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Configuration history"));
    QTableWidget *grid = w->grdHistory;
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(Cell(grid, 0, 1), QStringLiteral("2.00"));
    QCOMPARE(Cell(grid, 0, 2), QStringLiteral("Language Settings"));
    QCOMPARE(Cell(grid, 1, 2), QStringLiteral("First entry"));
    QVERIFY(!Cell(grid, 0, 0).isEmpty());

    // A screen reader finds the list by name.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(grid);
    QVERIFY(face != nullptr);
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Configuration history"));
    // Down to the oldest entry, Enter, Yes: the reader is as it left the factory.
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->currentRow(), 1);
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(rig.dialogs.boxes.size(), size_t(1));
    QCOMPARE(rig.dialogs.boxes[0].buttons, Buttons::YesNo);
    QVERIFY(rig.dialogs.boxes[0].text.rfind("Program the reader with the configuration", 0) == 0);
    QCOMPARE(rig.ReaderMemory(), factory);
    QCOMPARE(rig.MsrBytes(), factory);
    // The restore kept what the reader held before it, and the list says so.
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(Cell(grid, 0, 2), QStringLiteral("MSR Data Output Delay in ms"));

    // Answered No, nothing is programmed.
    rig.dialogs.Clear();
    rig.dialogs.QueueAnswer(Answer::No);
    rig.Reader().ClearDataWrites();
    w->cmdRestore->click();
    QVERIFY(rig.Reader().DataWrites().empty());

    QTest::keyClick(grid, Qt::Key_Escape);
    QVERIFY(!w->isVisible());
  }

  void withoutAHistoryTheEntrySaysSo() {
    MagvaneRig rig(MagvaneRig::Reader("2.00"));
    rig.Connect();
    rig.dialogs.Clear();
    Entry(rig.Main(), "mnuHistory")->trigger();
    QVERIFY(rig.windows.History() == nullptr);
    QCOMPARE(rig.dialogs.Texts(), std::vector<std::string>{"No configuration history is kept."});
  }
};

QTEST_MAIN(HistoryWindowTest)
#include "magvane_history_test.moc"
