#include <QApplication>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include "eepvane_rig.h"
#include "settings/history.h"
#include "settings/verification.h"
#include "ui/tools_steps.h"

using vane::eepvane::test::Rig;

namespace vane::eepvane {

namespace {

constexpr int kBuzzerItem = 4;  // "Sound Buzzer When Good Read", YES from the factory

using vane::test::ChooseFromTools;

QAction *Entry(Rig &rig, const char *name) {
  return rig.Find<QMenu>("mnuTools")->findChild<QAction *>(QString::fromLatin1(name));
}

// "NO" or "YES" chosen in the row as a person's click does, then "WRITE EEPROM".
void ChooseAndWrite(Rig &rig, int item, int position) {
  rig.app->Model.ChooseInRow(item, position);
  rig.Find<QToolButton>("Command4")->click();
}

}  // namespace

class HistoryWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QSettings(QStringLiteral("magvane-suite"), QCoreApplication::applicationName()).clear();
  }

  void aWriteTheReaderIgnoresReportsTheSettingInsteadOfSuccess() {
    ReaderState state = FactoryReaderState("1.7");
    state.faults = "ignore-program";
    Rig rig(state);
    rig.Start();
    QVERIFY(Entry(rig, "mnuVerify")->isChecked());
    rig.dialogs.Clear();
    ChooseAndWrite(rig, kBuzzerItem, 0);
    QCOMPARE(rig.dialogs.boxes.size(), size_t(1));
    const std::string &text = rig.dialogs.boxes[0].text;
    QVERIFY(text.rfind(settings::kMismatchIntro, 0) == 0);
    QVERIFY(text.find("\n" + Item(kBuzzerItem).label + ": NO (the reader holds: YES)") !=
            std::string::npos);

    // Switched off, the write says what it always said.
    ChooseFromTools(rig.window.get(), "mnuVerify");
    QVERIFY(!rig.app->Operations.VerifyAfterWrite);
    rig.dialogs.Clear();
    rig.Find<QToolButton>("Command4")->click();
    QCOMPARE(rig.dialogs.Texts(), std::vector<std::string>{kWriteSuccess});
    Entry(rig, "mnuVerify")->trigger();  // back on for the other tests
  }

  void theHistoryRestoresTheReaderFromTheKeyboard() {
    Rig rig;
    rig.Start();
    settings::History history(rig.system, rig.folder.File("history"));
    rig.app->Operations.History.SetHistory(&history);
    const std::vector<uint8_t> factory = rig.reader.State().memory;
    ChooseAndWrite(rig, kBuzzerItem, 0);
    QVERIFY(rig.reader.State().memory != factory);
    rig.dialogs.Clear();

    ChooseFromTools(rig.window.get(), "mnuHistory");
    HistoryWindow *w = rig.window->History();
    QVERIFY(w != nullptr && w->isVisible());
    QCOMPARE(w->grdHistory->rowCount(), 1);
    QCOMPARE(w->grdHistory->item(0, 1)->text(), QStringLiteral("1.7"));
    QCOMPARE(w->grdHistory->item(0, 2)->text(), QStringLiteral("First entry"));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w->grdHistory, Qt::Key_Return);
    QCOMPARE(rig.dialogs.Texts().back(), std::string(kWriteSuccess));
    QCOMPARE(rig.reader.State().memory, factory);
    QCOMPARE(rig.Shown(kBuzzerItem), QStringLiteral("YES"));
    QCOMPARE(w->grdHistory->rowCount(), 2);
    QCOMPARE(w->grdHistory->item(0, 2)->text(), QString::fromStdString(Item(kBuzzerItem).label));
  }
};

}  // namespace vane::eepvane

QTEST_MAIN(vane::eepvane::HistoryWindowTest)
#include "eepvane_history_test.moc"
