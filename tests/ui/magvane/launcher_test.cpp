/*
 * Checks the magvane launcher: which buttons lie in its first view and in the keyboard order, its
 * icon, and its reaction to a failing port library. It also checks the mode buttons that open the
 * main menu without talking to the reader, and the hand-over of a 1.7 reader to the eepvane
 * program. Each test builds a MagvaneRig over a simulated reader of a given firmware, starts the
 * windows and clicks launcher buttons. It then inspects the windows, dialogs, tables, and the fake
 * system's started programs and quit count.
 */
#include "common/driver_setup.h"
#include "common/ui/program_icon.h"
#include "magvane_rig.h"

using namespace vane;
using namespace vane::magvane;
using vane::magvane::test::MagvaneRig;

class LauncherTest : public QObject {
  Q_OBJECT

 private slots:
  void onlyConnectIsInsideTheFirstView() {
    MagvaneRig rig(MagvaneRig::Reader("2.00"));
    rig.windows.Start();
    Form2 *launcher = rig.windows.Launcher();
    QVERIFY(launcher != nullptr && launcher->isVisible());
    QCOMPARE(launcher->windowTitle(), QStringLiteral("Msr Setting Utility"));
    // Command1 lies wholly inside the launcher while the other three lie fully outside it, yet all
    // four follow each other in the focus chain.
    QVERIFY(launcher->rect().contains(launcher->Command1->geometry()));
    for (QPushButton *b : {launcher->Command2, launcher->Command3, launcher->Command4}) {
      QVERIFY(!launcher->rect().intersects(b->geometry()));
    }
    QCOMPARE(launcher->Command1->nextInFocusChain(), launcher->Command2);
    QCOMPARE(launcher->Command2->nextInFocusChain(), launcher->Command3);
    QCOMPARE(launcher->Command3->nextInFocusChain(), launcher->Command4);
    QVERIFY(rig.dialogs.boxes.empty());
  }

  // The launcher opens with "Connect to Msr" in the keyboard focus, so Space connects.
  void connectHasTheKeyboardWhenTheLauncherOpens() {
    MagvaneRig rig(MagvaneRig::Reader("2.00"));
    rig.windows.Start();
    Form2 *launcher = rig.windows.Launcher();
    // Focus is only meaningful once the window is active, so the test waits for that first.
    QVERIFY(QTest::qWaitForWindowActive(launcher));
    QCOMPARE(QApplication::focusWidget(), launcher->Command1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(rig.windows.MainMenu() != nullptr && rig.windows.MainMenu()->isVisible());
  }

  // Magvane's own icon, which renders (the SVG image plug-in is there) and is not eepvane's.
  void launcherAndMainMenuCarryTheProgramsIcon() {
    const QImage icon = ProgramIcon(VaneProgram::Magvane).pixmap(32, 32).toImage();
    QVERIFY(!icon.isNull());
    // Comparing rendered 32-pixel images checks what is drawn, not just that an icon object
    // exists.
    QVERIFY(icon != ProgramIcon(VaneProgram::Eepvane).pixmap(32, 32).toImage());
    MagvaneRig rig(MagvaneRig::Reader("2.00"));
    rig.windows.Start();
    QCOMPARE(rig.windows.Launcher()->windowIcon().pixmap(32, 32).toImage(), icon);
    rig.windows.Launcher()->Command2->click();
    QCOMPARE(rig.windows.MainMenu()->windowIcon().pixmap(32, 32).toImage(), icon);
  }

  void missingPortLibraryIsReportedAndTheLauncherStays() {
    MagvaneRig rig(MagvaneRig::Reader("2.00"));
    // libraryFails makes opening the port library fail while the windows start.
    rig.Reader().Faults().libraryFails = true;
    rig.windows.Start();
    QCOMPARE(rig.dialogs.Texts(), std::vector<std::string>{"Can't open keyboard I/O"});
    QVERIFY(rig.windows.Launcher()->isVisible());
  }

  void modeButtonsSkipTheReader_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("fw200");
    QTest::addColumn<int>("preambleStart");
    // Command2 picks 2.00 mode with a preamble start of 3; Command3 picks 1.90 mode with 50.
    QTest::newRow("v200") << "Command2" << true << 3;
    QTest::newRow("v190") << "Command3" << false << 50;
  }

  void modeButtonsSkipTheReader() {
    QFETCH(QString, button);
    QFETCH(bool, fw200);
    QFETCH(int, preambleStart);
    MagvaneRig rig(MagvaneRig::Reader("2.00"));
    rig.windows.Start();
    rig.windows.Launcher()->findChild<QPushButton *>(button)->click();
    QVERIFY(rig.windows.MainMenu() != nullptr && rig.windows.MainMenu()->isVisible());
    // The launcher is gone once the main menu opens, nothing is written to the reader and the
    // program does not quit.
    QVERIFY(rig.windows.Launcher() == nullptr);
    QCOMPARE(rig.app.Tables.Fw200Mode, fw200);
    QCOMPARE(rig.app.Tables.PreambleStart, preambleStart);
    QVERIFY(rig.Reader().DataWrites().empty());
    QCOMPARE(rig.quits, 0);
  }

  void olderReaderIsHandedToEepvane_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("startWorks");
    QTest::newRow("Connect to a 1.7 reader") << "Command1" << true;
    QTest::newRow("v1.7") << "Command4" << true;
    QTest::newRow("eepvane cannot start") << "Command1" << false;
  }

  void olderReaderIsHandedToEepvane() {
    QFETCH(QString, button);
    QFETCH(bool, startWorks);
    // A default image with 0x42 at the MSR area's delay cell shows afterwards whether the defaults
    // were loaded into MsrTable.
    ImageCells defaults{};
    defaults[kMsrAreaStart + kCellDelay] = 0x42;
    MagvaneRig rig(MagvaneRig::Reader("1.7"), defaults);
    // startSucceeds decides whether launching eepvane works. Either way magvane quits exactly
    // once, and only a failed start shows an error box.
    rig.system.startSucceeds = startWorks;
    rig.windows.Start();
    rig.windows.Launcher()->findChild<QPushButton *>(button)->click();

    // The expected eepvane path is kEepvaneName joined onto the fake system's program folder.
    const std::string eepvane = rig.system.JoinPath(rig.system.programFolder, kEepvaneName);
    QCOMPARE(rig.system.started, std::vector<std::string>{eepvane});
    QCOMPARE(rig.quits, 1);
    QVERIFY(rig.windows.Quitting());
    QVERIFY(rig.windows.MainMenu() == nullptr);
    if (startWorks) {
      QVERIFY(rig.dialogs.boxes.empty());
    } else {
      QCOMPARE(rig.dialogs.boxes.size(), size_t(1));
      QCOMPARE(rig.dialogs.boxes[0].icon, Icon::Error);
    }
    if (button == "Command1") {
      // The main menu loaded during the first detection, so default.dat was read.
      QCOMPARE(rig.app.Tables.MsrTable[kCellDelay], 0x42);
    }
  }
};

QTEST_MAIN(LauncherTest)
#include "launcher_test.moc"
