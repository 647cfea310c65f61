/*
 * Tests eepvane's main window over the rig: start-up with and without a reader, object names and
 * captions of the layout, and the rules of choosers, scrolling and Edit buttons. It also covers
 * the real preamble dialog, the scan-code switch, closing, and how selections are painted. Most
 * tests clear the reader's data writes after Start and check afterwards that none arrived, because
 * a change on screen is expected to alter only the in-memory image until WRITE EEPROM. Message and
 * input boxes come from rig.dialogs; only the preamble test drives a real modal dialog, through a
 * zero-delay timer.
 */
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "common/ui/program_icon.h"
#include "eepvane_rig.h"

using vane::eepvane::test::Rig;

namespace vane::eepvane {

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void startUpWithReaderFillsEveryPage();
  void startUpWithoutReader_data();
  void startUpWithoutReader();
  void layoutNamesAndCaptions();
  void choosingYesChangesOnlyTheImage();
  void scrollingRunsTheRowsRule_data();
  void scrollingRunsTheRowsRule();
  void editingANumber_data();
  void editingANumber();
  void editingATrackPreambleThroughTheDialog();
  void scanCodeSwitchSendsNothing();
  void closeBoxShutsPortAccessDown();
  void closingDuringAReadWaitsForItsEnd();
  void onlyTheFocusedRowShowsItsValueSelected();
};

namespace {

// Pixels of the selection's colour in what the list shows.
int HighlightPixels(QListWidget *list) {
  // Grabs what the viewport paints and counts pixels exactly equal to the active highlight colour.
  // Zero means no visible selection even when an item is selected. Blended edge pixels do not
  // match, but any solid highlight fill gives a count above zero.
  const QColor highlight = list->palette().color(QPalette::Active, QPalette::Highlight);
  const QImage image = list->viewport()->grab().toImage();
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      count += image.pixelColor(x, y) == highlight ? 1 : 0;
    }
  }
  return count;
}

}  // namespace

// With the reader present, start-up must raise no box, mark the image valid and fill both the rows
// and their choosers from the read.
void MainWindowTest::startUpWithReaderFillsEveryPage() {
  Rig rig;
  rig.Start();

  QVERIFY(rig.dialogs.boxes.empty());
  QCOMPARE(rig.window->windowTitle(), QString("Msr Setting Program Version 1.7G2"));
  // Eepvane's own icon, which renders (the SVG image plug-in is there) and is not magvane's.
  const QImage icon = ProgramIcon(VaneProgram::Eepvane).pixmap(32, 32).toImage();
  QVERIFY(!icon.isNull());
  QVERIFY(icon != ProgramIcon(VaneProgram::Magvane).pixmap(32, 32).toImage());
  QCOMPARE(rig.window->windowIcon().pixmap(32, 32).toImage(), icon);
  QVERIFY(rig.app->Model.ImageValid);
  // Visible rows and the barcode rows below the client area alike.
  QCOMPARE(rig.List(1)->item(0)->text(), QString("KEYBOARD"));
  QCOMPARE(rig.Shown(5), QString("US"));
  QCOMPARE(rig.Shown(6), QString("TK123"));
  QCOMPARE(rig.Shown(60), QString("YES"));
  QCOMPARE(rig.Shown(7), QString("NO"));
  QCOMPARE(rig.Shown(13), QString("YES"));
  QCOMPARE(rig.Shown(17), QString("32"));
  QCOMPARE(rig.Chooser("cb(60)")->currentText(), QString("YES"));
  QCOMPARE(rig.Chooser("Combo1")->currentText(), QString("US"));
  QCOMPARE(rig.Chooser("Combo3")->currentText(), QString("*"));
  QCOMPARE(rig.Chooser("Combo5")->currentText(), QString("NO"));
  // Cmdql starts disabled while Combo5 shows NO, matching what scanCodeSwitchSendsNothing expects
  // when the switch is turned off.
  QVERIFY(!rig.Find<QPushButton>("Cmdql")->isEnabled());
  QCOMPARE(rig.Find<QGroupBox>("Frame4")->title(), QString("Preamble/Postamble Setting"));
  // The title is compared with its trailing spaces, as the scan-code switch restores it later.
  QCOMPARE(rig.Find<QGroupBox>("frame3(11)")->title(),
           QString("Preamble/Postamble Setting               "));
  QVERIFY(rig.window->Waiting() == nullptr);

  // The about box already exists after start-up, and its Label6 carries the firmware version from
  // the read.
  QVERIFY(rig.window->About() != nullptr);
  QCOMPARE(rig.window->About()->findChild<QLabel *>("Label6")->text(),
           QString("Firmware Version 1.7"));
}

void MainWindowTest::startUpWithoutReader_data() {
  QTest::addColumn<bool>("noDriver");
  QTest::newRow("reader stays silent") << false;
  QTest::newRow("port library cannot be opened") << true;
}

// Both rows make the reader silent; the second also makes the port library fail to open. Either
// way the result must be the same single error box, left unchanged with its trailing space. The
// window still shows with an invalid image and empty rows and cb(60), while Combo5 keeps NO and
// Label6 keeps its placeholder text.
void MainWindowTest::startUpWithoutReader() {
  QFETCH(bool, noDriver);
  Rig rig;
  rig.reader.Faults().silent = true;
  rig.reader.Faults().libraryFails = noDriver;
  rig.Start();

  QCOMPARE(rig.dialogs.boxes.size(), size_t(1));
  QCOMPARE(rig.dialogs.boxes[0].text,
           std::string("Read setting from EEPROM error! Please check MSR device. "));
  QCOMPARE(rig.dialogs.boxes[0].title, std::string("Message"));
  QCOMPARE(rig.dialogs.boxes[0].icon, Icon::Error);
  QVERIFY(rig.window->isVisible());
  QVERIFY(!rig.app->Model.ImageValid);
  QCOMPARE(rig.Shown(60), QString());
  QCOMPARE(rig.Shown(5), QString());
  QCOMPARE(rig.Chooser("cb(60)")->currentText(), QString());
  QCOMPARE(rig.Chooser("Combo5")->currentText(), QString("NO"));
  QVERIFY(rig.window->Waiting() == nullptr);
  QCOMPARE(rig.window->About()->findChild<QLabel *>("Label6")->text(), QString("Label6"));
}

void MainWindowTest::layoutNamesAndCaptions() {
  Rig rig;
  rig.Start();
  // The three MSR pages start on the first. SSTab1's top equals the client area's height, so the
  // barcode pages begin just below what is visible.
  auto *sstab2 = rig.Find<QTabWidget>("SSTab2");
  auto *sstab1 = rig.Find<QTabWidget>("SSTab1");
  QCOMPARE(sstab2->count(), 3);
  QCOMPARE(sstab2->tabText(0), QString("MSR Basic"));
  QCOMPARE(sstab2->tabText(1), QString("MSR /1"));
  QCOMPARE(sstab2->tabText(2), QString("MSR/ 2"));
  QCOMPARE(sstab2->currentIndex(), 0);
  // The barcode pages start where the client area ends.
  QCOMPARE(sstab1->geometry().top(), rig.window->centralWidget()->height());
  QCOMPARE(sstab1->count(), 8);

  // Every row 1..78 has its label, list and button; rows inside a frame go down in item order.
  for (int n = 1; n <= 78; ++n) {
    QVERIFY2(rig.Find<QLabel>(QString("lblItem(%1)").arg(n)), qPrintable(QString::number(n)));
    QVERIFY(rig.List(n));
    QVERIFY(rig.Find<QPushButton>(QString("cmdItem(%1)").arg(n)));
  }
  QCOMPARE(rig.Find<QLabel>("lblItem(3)")->text(), QString("Time Delay Of Key Storkes (ms)"));
  // Rows 65 and 66 are compared in window coordinates, since they may sit in different parent
  // widgets.
  QVERIFY(rig.List(66)->mapTo(rig.window.get(), QPoint()).y() >
          rig.List(65)->mapTo(rig.window.get(), QPoint()).y());
  QCOMPARE(rig.Find<QPushButton>("cmdItem(3)")->text(), QString("Edit"));
  QCOMPARE(rig.Find<QPushButton>("cmdItem(4)")->text(), QString("Write"));

  // Each toolbar button's name, text and tooltip, with an empty tooltip expected for Exit. Every
  // button must have an icon.
  const char *tips[][3] = {{"Command1", "Open", "Read setting from file"},
                           {"Command2", "Save", "Save EEPROM setting to file"},
                           {"Command3", "READ EEPROM", "Read setting from EEPROM"},
                           {"Command4", "WRITE EEPROM", "Read setting from EEPROM"},
                           {"Command5", "RESET EEPROM", "Reset to default setting"},
                           {"Command6", "Exit", ""}};
  for (const auto &t : tips) {
    auto *b = rig.Find<QToolButton>(t[0]);
    QVERIFY(b);
    QCOMPARE(b->text(), QString(t[1]));
    QCOMPARE(b->toolTip(), QString(t[2]));
    QVERIFY(!b->icon().isNull());
  }
  const char *actions[][2] = {{"Readsettingfromfile", "Read setting from file"},
                              {"Saveeepromsettingtofile", "Save setting to file"},
                              {"Exit", "Exit"},
                              {"ReadsettingfromEEPROM", "Read setting from EEPROM"},
                              {"writeSettingtoEEPROM", "Write to EEPROM"},
                              {"Resettodefault", "Reset to default"},
                              {"About", "About"}};
  for (const auto &a : actions) {
    auto *action = rig.Find<QAction>(a[0]);
    QVERIFY2(action, a[0]);
    QCOMPARE(action->text(), QString(a[1]));
  }
}

void MainWindowTest::choosingYesChangesOnlyTheImage() {
  ReaderState state = FactoryReaderState("1.7");
  // The bit is cleared before Start, so the read shows row 60 as NO.
  state.memory[2] &= ~0x04;  // MSR function off
  Rig rig(state);
  rig.Start();
  QCOMPARE(rig.Shown(60), QString("NO"));
  rig.reader.ClearDataWrites();

  // Emitting activated stands in for a person's pick; a plain setCurrentIndex would not emit it.
  // The image bit is set while the reader's memory keeps it clear.
  emit rig.Chooser("cb(60)")->activated(1);

  QCOMPARE(rig.Shown(60), QString("YES"));
  QCOMPARE(rig.Chooser("cb(60)")->currentText(), QString("YES"));
  QCOMPARE(rig.Byte(2) & 0x04, 0x04);
  QVERIFY(rig.reader.DataWrites().empty());
  QCOMPARE(rig.reader.State().memory[2] & 0x04, 0);
}

// Each single scroll step runs the row's own rule. Row 60 flips between YES and NO, row 47 cycles
// through 2, 5 and 0, and the country row keeps US.
void MainWindowTest::scrollingRunsTheRowsRule_data() {
  QTest::addColumn<int>("item");
  QTest::addColumn<QStringList>("shownAfterEachScroll");
  QTest::newRow("yes/no flips") << 60 << QStringList{"NO", "YES", "NO"};
  QTest::newRow("supplemental digits cycle") << 47 << QStringList{"2", "5", "0", "2"};
  QTest::newRow("country list keeps its selection") << 5 << QStringList{"US", "US"};
}

void MainWindowTest::scrollingRunsTheRowsRule() {
  QFETCH(int, item);
  QFETCH(QStringList, shownAfterEachScroll);
  Rig rig;
  rig.Start();
  rig.reader.ClearDataWrites();
  const Image before = rig.app->Model.EepromImage;

  for (const QString &expected : shownAfterEachScroll) {
    // A click on the scroll bar's down arrow. Afterwards the image must equal the copy taken
    // before and nothing must be written, so scrolling changes the shown value only.
    rig.List(item)->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(rig.Shown(item), expected);
  }
  QVERIFY(rig.reader.DataWrites().empty());
  QVERIFY(rig.app->Model.EepromImage == before);
}

// The Edit button of row 3 stores into image byte 40. Decimal digits are kept as hex digits, so
// "25" is stored as 0x25, and " 7 " is trimmed to 7. Three digits or a non-decimal character are
// refused with one message box, and the row shows 0 with byte 0.
void MainWindowTest::editingANumber_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<int>("stored");
  QTest::addColumn<bool>("refused");
  QTest::newRow("digit with spaces") << " 7 "
                                     << "7" << 0x07 << false;
  QTest::newRow("two digits") << "25"
                              << "25" << 0x25 << false;
  QTest::newRow("three digits") << "123"
                                << "0" << 0x00 << true;
  QTest::newRow("not decimal") << "1a"
                               << "0" << 0x00 << true;
}

void MainWindowTest::editingANumber() {
  QFETCH(QString, typed);
  QFETCH(QString, shown);
  QFETCH(int, stored);
  QFETCH(bool, refused);
  Rig rig;
  rig.Start();
  rig.reader.ClearDataWrites();
  // The answer is queued before the click, because the scripted input box is asked during the
  // click.
  rig.dialogs.QueueInput(typed.toStdString());

  rig.Find<QPushButton>("cmdItem(3)")->click();

  QCOMPARE(rig.dialogs.inputBoxes.size(), size_t(1));
  // The input box offers "0", the value the row holds.
  QCOMPARE(rig.dialogs.inputBoxes[0].defaultAnswer, std::string("0"));
  QCOMPARE(rig.Shown(3), shown);
  QCOMPARE(rig.Byte(40), stored);
  QCOMPARE(rig.dialogs.boxes.size(), size_t(refused ? 1 : 0));
  QVERIFY(rig.reader.DataWrites().empty());
}

void MainWindowTest::editingATrackPreambleThroughTheDialog() {
  Rig rig;
  rig.Start();
  // The real dialog: type into it and press OK once it is up.
  QString caption;
  // click() blocks inside the modal dialog's own loop until it closes. A zero-delay timer runs
  // once that loop starts, finds the dialog as the active modal widget and accepts it. A QVERIFY
  // failure there only returns from the lambda.
  QTimer::singleShot(0, [&] {
    QWidget *dialog = QApplication::activeModalWidget();
    QVERIFY(dialog);
    caption = dialog->windowTitle();
    auto *text = dialog->findChild<QLineEdit *>("txtPrePost");
    text->setText("AB{TAB}");
    dialog->findChild<QPushButton *>("cmdOK")->click();
  });

  rig.Find<QPushButton>("cmdItem(67)")->click();

  QCOMPARE(caption, QString("Preamble Postamble characters input"));
  QCOMPARE(rig.Shown(67), QString("AB{TAB}"));
  // Image bytes 71 to 78 hold the text: 'A', 'B', then 9 for {TAB} (the ASCII tab), zero-filled to
  // eight bytes.
  const int expected[8] = {'A', 'B', 9, 0, 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    QCOMPARE(rig.Byte(71 + i), expected[i]);
  }
}

// Combo5 set to YES enables Cmdql, switches the frame title to hexadecimal and sets bit 0x10 of
// byte 49. NO undoes all three. Neither change writes to the reader.
void MainWindowTest::scanCodeSwitchSendsNothing() {
  Rig rig;
  rig.Start();
  rig.reader.ClearDataWrites();
  auto *combo5 = rig.Chooser("Combo5");
  auto *cmdql = rig.Find<QPushButton>("Cmdql");
  auto *frame = rig.Find<QGroupBox>("frame3(11)");

  emit combo5->activated(1);
  QCOMPARE(combo5->currentText(), QString("YES"));
  QVERIFY(cmdql->isEnabled());
  QCOMPARE(frame->title(), QString("Preamble/Postamble Setting In Hexidecimal"));
  QCOMPARE(rig.Byte(49) & 0x10, 0x10);

  emit combo5->activated(0);
  QCOMPARE(combo5->currentText(), QString("NO"));
  QVERIFY(!cmdql->isEnabled());
  QCOMPARE(frame->title(), QString("Preamble/Postamble Setting               "));
  QCOMPARE(rig.Byte(49) & 0x10, 0);
  QVERIFY(rig.reader.DataWrites().empty());
}

// Closing by the close box shuts port access down and quits exactly once, with no box.
void MainWindowTest::closeBoxShutsPortAccessDown() {
  Rig rig;
  rig.Start();
  QVERIFY(!rig.app->PortShutDown());
  rig.window->close();
  QVERIFY(rig.app->PortShutDown());
  QVERIFY(rig.dialogs.boxes.empty());
  QVERIFY(!rig.window->isVisible());
  QCOMPARE(rig.quits, 1);
}

// The close is posted 300 virtual-time units ahead, so it arrives during the read that Command3
// starts. At that moment the port must still be open and quit not yet called. After click()
// returns the read has ended with its success box, and only then are the port shut and quit called
// once.
void MainWindowTest::closingDuringAReadWaitsForItsEnd() {
  Rig rig;
  rig.Start();
  rig.dialogs.Clear();
  bool openWhenAsked = false;
  rig.clock.Post(300, [&] {
    rig.window->close();
    openWhenAsked = !rig.app->PortShutDown() && rig.quits == 0;
  });

  rig.Find<QToolButton>("Command3")->click();

  QVERIFY(openWhenAsked);
  QCOMPARE(rig.dialogs.Texts(), std::vector<std::string>{"Read setting from EEPROM success!"});
  QVERIFY(rig.app->PortShutDown());
  QVERIFY(!rig.window->isVisible());
  QCOMPARE(rig.quits, 1);
}

void MainWindowTest::onlyTheFocusedRowShowsItsValueSelected() {
  Rig rig;
  rig.Start();
  // The window must be active, because HighlightPixels compares against the Active palette group.
  rig.window->show();
  rig.window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
  QListWidget *first = rig.List(5);
  QListWidget *second = rig.List(7);
  QVERIFY(first != nullptr && second != nullptr);
  QCOMPARE(first->selectedItems().size(), 1);
  QCOMPARE(second->selectedItems().size(), 1);
  // Both rows keep a selected item, yet neither paints it while unfocused. Focus on one row paints
  // only that row, and tabbing away clears its highlight again.
  rig.window->setFocus();
  QCOMPARE(HighlightPixels(first), 0);
  QCOMPARE(HighlightPixels(second), 0);
  first->setFocus(Qt::TabFocusReason);
  QVERIFY(HighlightPixels(first) > 0);
  QCOMPARE(HighlightPixels(second), 0);
  QTest::keyClick(first, Qt::Key_Tab);
  QVERIFY(!first->hasFocus());
  QCOMPARE(HighlightPixels(first), 0);
}

}  // namespace vane::eepvane

QTEST_MAIN(vane::eepvane::MainWindowTest)
#include "main_window_test.moc"
