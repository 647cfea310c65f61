/*
 * Drives the eepvane main window through a Rig holding a simulated reader and scripted dialogs,
 * checking operations on the whole settings image: writing it to the device, resetting to
 * defaults, sending the maker default frames, and saving and loading a settings file. Each test
 * builds a Rig and calls Start to do the first read. It then presses tool buttons or triggers menu
 * actions found by object name. Finally it inspects the dialogs shown, the frames the reader
 * received, the reader's memory and the value each item shows. A second Rig built from the first
 * one's reader state starts a new session over the same memory, so written bytes are read back
 * through the normal read path.
 */
#include <QAction>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <filesystem>

#include "eepvane/model/item_table.h"
#include "eepvane_rig.h"

using vane::eepvane::test::Frames;
using vane::eepvane::test::Rig;

namespace vane::eepvane {

namespace {

// Toolbar commands are QToolButtons and menu entries are QActions, so each kind gets its own
// helper keyed by object name.
void Press(const Rig &rig, const char *name) {
  rig.Find<QToolButton>(name)->click();
}
void Menu(const Rig &rig, const char *name) {
  rig.Find<QAction>(name)->trigger();
}

}  // namespace

class WholeImageTest : public QObject {
  Q_OBJECT

 private slots:
  void writeThenFreshReadShowsTheSameValues();
  void writeSendsItemsThreeOnwardAndTheModeTwice();
  void resetMakesReadsReportDefaultsUntilTheNextWrite();
  void resetButtonRefusesBeforeAGoodRead();
  void makerDefaultFramesLeaveImageOnlyFalse();
  void saveThenLoadRoundTrip();
  void saveReplacesALongerFile();
  void loadRefusals_data();
  void loadRefusals();
};

void WholeImageTest::writeThenFreshReadShowsTheSameValues() {
  Rig rig;
  rig.Start();
  // The indices are positions in each combo's list, and the trailing comments name the choice each
  // one selects.
  emit rig.Chooser("cb(60)")->activated(0);   // MSR function off
  emit rig.Chooser("Combo1")->activated(3);   // GERMANY
  emit rig.Chooser("cb(47)")->activated(2);   // 5 supplemental digits (hidden page)
  // The row button for item 3 asks for input, and the queued "25" answers it. Clear then drops the
  // dialogs this step produced, so only the write's messages are counted.
  rig.dialogs.QueueInput(std::string("25"));  // key delay
  rig.Find<QPushButton>("cmdItem(3)")->click();
  rig.dialogs.Clear();

  // Command4 writes the whole image to the device.
  Press(rig, "Command4");

  QCOMPARE(rig.dialogs.Texts(), std::vector<std::string>{"Write to EEPROM Successful!"});
  QCOMPARE(rig.dialogs.boxes[0].icon, Icon::Information);
  QVERIFY(rig.window->Waiting() == nullptr);
  // The reader's memory shows how each edit is encoded: combo index 3 lands as 0x33, the character
  // '3'; the typed "25" lands as the byte 0x25; and the digit count lands as the plain number 5.
  const std::vector<uint8_t> &eeprom = rig.reader.State().memory;
  QCOMPARE(eeprom[2] & 0x04, 0);
  QCOMPARE(int(eeprom[68]), 0x33);
  QCOMPARE(int(eeprom[40]), 0x25);
  QCOMPARE(int(eeprom[16]), 5);

  // A new Rig over the written reader state reads the memory afresh. With no dialogs the read went
  // through, and every item must show what the first window showed.
  Rig fresh(rig.reader.State());
  fresh.Start();
  QVERIFY(fresh.dialogs.boxes.empty());
  QCOMPARE(fresh.Shown(60), QString("NO"));
  QCOMPARE(fresh.Shown(5), QString("GERMANY"));
  QCOMPARE(fresh.Shown(3), QString("25"));
  QCOMPARE(fresh.Shown(47), QString("5"));
  for (int n = 1; n <= kLastItem; ++n) {
    QCOMPARE(fresh.Shown(n), rig.Shown(n));
  }
}

void WholeImageTest::writeSendsItemsThreeOnwardAndTheModeTwice() {
  Rig rig;
  rig.Start();
  // Clearing here keeps the start-up read's frames out of the comparison.
  rig.reader.ClearDataWrites();

  Menu(rig, "writeSettingtoEEPROM");

  std::vector<int> codes;
  // Frames splits the raw write stream into frames, and the first byte of each one is its command
  // code.
  for (const auto &frame : Frames(rig.reader.DataWrites())) {
    codes.push_back(frame.front());
  }
  std::vector<int> expected;
  // Items 1 and 2 are not sent. Items 3 to kLastItem follow in order by setting code, then the
  // three mode frames twice, the end-of-write code and the verification read.
  for (int n = 3; n <= kLastItem; ++n) {
    expected.push_back(Item(n).settingCode);
  }
  const int modeFrames[] = {0x5D, 0x72, 0x60};
  for (int twice = 0; twice < 2; ++twice) {
    expected.insert(expected.end(), std::begin(modeFrames), std::end(modeFrames));
  }
  expected.push_back(0x62);  // end of write
  expected.push_back(0x63);  // the verification's read-back
  QCOMPARE(codes, expected);
  // The menu write leaves ImageOnly set and batch mode off.
  QVERIFY(rig.app->Model.ImageOnly);
  QVERIFY(!rig.app->Model.BatchMode);
}

void WholeImageTest::resetMakesReadsReportDefaultsUntilTheNextWrite() {
  // FactoryReaderState builds reader memory for the given firmware version.
  ReaderState state = FactoryReaderState("1.7");
  state.memory[70] |= 0x20;  // "Send If Any Track OK", which the reset takes back
  Rig rig(state);
  rig.Start();
  QCOMPARE(rig.Shown(74), QString("YES"));

  // No answer is queued, yet the confirmation is passed. The reset ends with a read that puts item
  // 74 back at NO and closes the waiting box.
  Menu(rig, "Resettodefault");
  QCOMPARE(rig.dialogs.boxes[0].text, std::string("Are you sure to reset EEPROM to default?"));
  QCOMPARE(rig.dialogs.boxes[0].buttons, Buttons::YesNo);
  QCOMPARE(rig.dialogs.boxes.back().text, std::string("Read default setting from EEPROM success!"));
  QCOMPARE(rig.Shown(74), QString("NO"));
  QVERIFY(rig.window->Waiting() == nullptr);

  rig.dialogs.Clear();
  // Command3 reads, and until the next write it keeps reporting defaults.
  Press(rig, "Command3");
  QCOMPARE(rig.dialogs.Texts(),
           std::vector<std::string>{"Read default setting from EEPROM success!"});

  // The first write after the reset says nothing; from the menu it leaves the waiting box up.
  rig.dialogs.Clear();
  Menu(rig, "writeSettingtoEEPROM");
  QVERIFY(rig.dialogs.boxes.empty());
  QVERIFY(rig.window->Waiting() != nullptr && rig.window->Waiting()->isVisible());

  // After the write, a read reports the normal message and closes the waiting box that the menu
  // write left up.
  Press(rig, "Command3");
  QCOMPARE(rig.dialogs.Texts(), std::vector<std::string>{"Read setting from EEPROM success!"});
  QVERIFY(rig.window->Waiting() == nullptr);
}

void WholeImageTest::resetButtonRefusesBeforeAGoodRead() {
  Rig rig;
  // With silent set during Start, the first read does not succeed. The flag is cleared before the
  // button, so only the start-up read is affected.
  rig.reader.Faults().silent = true;
  rig.Start();
  rig.reader.Faults().silent = false;
  rig.dialogs.Clear();
  rig.reader.ClearDataWrites();

  // Command5 refuses with the write error message and sends no frame at all.
  Press(rig, "Command5");
  QCOMPARE(rig.dialogs.Texts(), std::vector<std::string>{"Wrote setting to EEPROM error!"});
  QCOMPARE(rig.dialogs.boxes[0].icon, Icon::Error);
  QCOMPARE(rig.dialogs.boxes[0].title, std::string("Message"));
  QVERIFY(rig.reader.DataWrites().empty());

  // The menu has no such check: it asks, and No ends it with nothing sent.
  rig.dialogs.Clear();
  rig.dialogs.QueueAnswer(Answer::No);
  Menu(rig, "Resettodefault");
  QCOMPARE(rig.dialogs.Texts(),
           std::vector<std::string>{"Are you sure to reset EEPROM to default?"});
  QVERIFY(rig.reader.DataWrites().empty());
}

void WholeImageTest::makerDefaultFramesLeaveImageOnlyFalse() {
  ReaderState state = FactoryReaderState("1.7");
  state.memory[49] |= 0x10;  // scan-code pre/postambles: the button is enabled
  Rig rig(state);
  rig.Start();
  auto *cmdql = rig.Find<QPushButton>("Cmdql");
  QVERIFY(cmdql->isEnabled());
  rig.reader.ClearDataWrites();

  // Cmdql sends the maker default frames after its confirmation.
  cmdql->click();

  QCOMPARE(rig.dialogs.Texts(),
           std::vector<std::string>{"Do you want to set EEPROM as Quenlor OPOS default?"});
  const auto frames = Frames(rig.reader.DataWrites());
  // Frame 0 starts with 46. Frame 7 carries item 72's three bytes padded with zeros, and frame 8
  // is a 0x5D frame. Item 72 then shows each byte in angle brackets.
  QVERIFY(frames.size() >= 9);
  QCOMPARE(frames[0], (std::vector<uint8_t>{46, 0x63, 0, 0}));
  QCOMPARE(frames[7], (std::vector<uint8_t>{72, 0x68, 0x6A, 0x6A, 0, 0, 0, 0, 0}));
  QCOMPARE(frames[8], (std::vector<uint8_t>{0x5D, '1'}));
  QCOMPARE(rig.Shown(72), QString("<68><6A><6A>"));
  // Unlike the menu write, these frames leave ImageOnly false.
  QVERIFY(!rig.app->Model.ImageOnly);

  // With ImageOnly still false a row's button goes straight to the device.
  rig.reader.ClearDataWrites();
  rig.Find<QPushButton>("cmdItem(60)")->click();
  QCOMPARE(Frames(rig.reader.DataWrites()), (std::vector<std::vector<uint8_t>>{{62, '1'}}));
}

void WholeImageTest::saveThenLoadRoundTrip() {
  Rig rig;
  rig.Start();
  const Image saved = rig.app->Model.EepromImage;
  // QueueFileName answers the next file prompt; Command2 then saves to that file.
  const std::string file = rig.folder.File("settings.bin");
  rig.dialogs.QueueFileName(file);
  Press(rig, "Command2");
  // Here the file is 512 bytes, no message box appears on success, and the save prompt offers the
  // filter shown.
  QCOMPARE(std::filesystem::file_size(file), uintmax_t(512));
  QVERIFY(rig.dialogs.boxes.empty());
  QCOMPARE(rig.dialogs.fileRequests[0].spec.filter, std::string("*.* | *.*"));

  // Changing two choices after the save gives the load something to undo, and the load must
  // restore them without writing to the reader.
  emit rig.Chooser("cb(60)")->activated(0);
  emit rig.Chooser("Combo2")->activated(0);
  rig.reader.ClearDataWrites();
  rig.dialogs.QueueFileName(file);
  Menu(rig, "Readsettingfromfile");

  QVERIFY(rig.dialogs.boxes.empty());
  QVERIFY(rig.reader.DataWrites().empty());
  QCOMPARE(rig.Shown(60), QString("YES"));
  QCOMPARE(rig.Shown(6), QString("TK123"));
  // The first 128 bytes of the loaded image must match the saved copy byte for byte.
  for (int i = 0; i < 128; ++i) {
    QCOMPARE(rig.Byte(i), saved[static_cast<size_t>(i)]);
  }
  QVERIFY(rig.window->Waiting() == nullptr);
}

void WholeImageTest::saveReplacesALongerFile() {
  Rig rig;
  rig.Start();
  const std::string file = rig.folder.File("old.bin");
  // A 1000-byte file of 0x55 bytes is longer than a save. The save must cut it to 512 bytes rather
  // than overwrite only its start.
  vane::test::WriteWholeFile(file, std::string(1000, '\x55'));
  rig.dialogs.QueueFileName(file);

  Press(rig, "Command2");

  const std::string bytes = vane::test::ReadWholeFile(file);
  QCOMPARE(bytes.size(), size_t(512));
  // EncodeSettingsFile turns the current image into the expected file content.
  QCOMPARE(bytes, EncodeSettingsFile(rig.app->Model.EepromImage));
}

void WholeImageTest::loadRefusals_data() {
  QTest::addColumn<QString>("content");  // empty: no such file
  QTest::addColumn<QString>("message");
  QTest::newRow("missing file") << QString() << "File not found!";
  // A 100-byte file is shorter than the 512 bytes a save writes.
  QTest::newRow("short file") << QString(100, 'x') << "is not a settings file";
}

void WholeImageTest::loadRefusals() {
  QFETCH(QString, content);
  QFETCH(QString, message);
  Rig rig;
  rig.Start();
  const std::string file = rig.folder.File("candidate.bin");
  // For the missing-file row nothing is written, so the prompt names a file that does not exist.
  if (!content.isEmpty()) {
    vane::test::WriteWholeFile(file, content.toStdString());
  }
  const Image before = rig.app->Model.EepromImage;
  const QString shownBefore = rig.Shown(60);
  rig.dialogs.QueueFileName(file);

  // Command1 loads the chosen file.
  Press(rig, "Command1");

  // A refused load shows exactly one error box. It leaves the image, the shown values, ImageValid
  // and BatchMode as they were, with no waiting box.
  QCOMPARE(rig.dialogs.boxes.size(), size_t(1));
  QVERIFY2(QString::fromStdString(rig.dialogs.boxes[0].text).contains(message),
           rig.dialogs.boxes[0].text.c_str());
  QCOMPARE(rig.dialogs.boxes[0].icon, Icon::Error);
  QVERIFY(rig.app->Model.EepromImage == before);
  QCOMPARE(rig.Shown(60), shownBefore);
  QVERIFY(rig.app->Model.ImageValid);
  QVERIFY(!rig.app->Model.BatchMode);
  QVERIFY(rig.window->Waiting() == nullptr);
}

}  // namespace vane::eepvane

QTEST_MAIN(vane::eepvane::WholeImageTest)
#include "whole_image_test.moc"
