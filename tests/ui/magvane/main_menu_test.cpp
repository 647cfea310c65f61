/*
 * Tests magvane's main menu over a virtual 2.00 reader: its layout and version label, when
 * "Program  Device" becomes enabled, that a failed read changes nothing, saving and reopening a
 * data file, the presets window, and how a long program treats other presses and closing. Every
 * test builds a fresh rig that holds default.dat from Defaults. That file's delay cell and flags
 * let a test tell whether the tables came from the file or from the reader. MsrArea cuts the
 * 256-byte reader area out of an image so it can be compared with the reader's memory.
 */
#include <QRadioButton>

#include "magvane_rig.h"

using namespace vane;
using namespace vane::magvane;
using vane::magvane::test::Find;
using vane::magvane::test::MagvaneRig;

namespace {

// default.dat: the reader's factory bytes with a different delay, and nonzero flags.
ImageCells Defaults() {
  // Value-initialised, so every cell other than the MSR area and the flags cell is zero.
  ImageCells cells{};
  const std::vector<uint8_t> factory = FactoryReaderState("2.00").memory;
  // The first 256 factory bytes fill the MSR area, starting at kMsrAreaStart.
  for (int i = 0; i < 256; ++i) {
    cells[kMsrAreaStart + i] = factory[i];
  }
  cells[kMsrAreaStart + kCellDelay] = 0x10;
  cells[kImageFlagsCell] = 5;
  return cells;
}

// Copies the cells from kMsrAreaStart to kMsrAreaStart + 255, the same span that MsrBytes takes
// from the tables.
std::vector<uint8_t> MsrArea(const ImageCells &cells) {
  return std::vector<uint8_t>(cells.begin() + kMsrAreaStart, cells.begin() + kMsrAreaStart + 256);
}

}  // namespace

class MainMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void layoutAndVersionLabel() {
    MagvaneRig rig(MagvaneRig::Reader("2.00"), Defaults());
    rig.Connect();
    mainqv310 &m = rig.Main();
    QCOMPARE(m.Frame1->title(), QStringLiteral("Menu"));
    QCOMPARE(m.CmdProAll->text(), QStringLiteral("Program  Device"));
    QVERIFY(m.rect().contains(m.Frame1->geometry()));
    // "Read All Devices" lies outside the fixed window and is reached only with Tab.
    QVERIFY(!m.rect().intersects(m.CmdReadAll->geometry()));
    // Tab from "Read MSR Firmware Version" is the only way to reach the button that lies outside
    // the window.
    QCOMPARE(m.Command2->nextInFocusChain(), static_cast<QWidget *>(m.CmdReadAll));

    m.Command2->click();  // "Read MSR Firmware Version": the maker's name is dropped
    QCOMPARE(m.Label1->text(), QStringLiteral(" VR68 MSR FW   2.00"));
    // A silent reader sends no reply. The second read must show the error box and leave the
    // earlier label in place.
    rig.Reader().Faults().silent = true;
    m.Command2->click();
    QCOMPARE(rig.dialogs.Texts(), std::vector<std::string>{"Can't Read the Version from Device "});
    QCOMPARE(m.Label1->text(), QStringLiteral(" VR68 MSR FW   2.00"));
  }

  void programDeviceWaitsForAReadOfTheMainMenu() {
    MagvaneRig rig(MagvaneRig::Reader("2.00"), Defaults());
    rig.Connect();
    mainqv310 &m = rig.Main();
    // Connecting loads default.dat into the tables, as the delay of 0x10 shows, yet programming
    // stays disabled.
    QVERIFY(!m.CmdProAll->isEnabled());  // default.dat's flags do not count
    QCOMPARE(rig.app.Tables.MsrTable[kCellDelay], 0x10);

    // "Read All Devices" fills the tables with the reader's bytes but still leaves programming
    // disabled. Only "Read Device" enables it.
    m.CmdReadAll->click();
    QCOMPARE(rig.MsrBytes(), rig.ReaderMemory());
    QVERIFY(!m.CmdProAll->isEnabled());

    m.Command1->click();
    QVERIFY(m.CmdProAll->isEnabled());
  }

  // Each row names a read button by its object name. The same failure check then runs for each of
  // the three buttons.
  void failedReadChangesNothing_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("Read Device") << "Command1";
    QTest::newRow("Read All Devices") << "CmdReadAll";
    QTest::newRow("settings window read") << "cmdRead";
  }

  void failedReadChangesNothing() {
    QFETCH(QString, button);
    MagvaneRig rig(MagvaneRig::Reader("2.00"), Defaults());
    rig.Connect();
    rig.Main().CmdSettings->click();
    // The copies are taken before the reader is made silent, so they hold the tables a failed read
    // must leave alone.
    const auto tables = rig.app.Tables.MsrTable;
    const auto image = rig.app.Tables.ConfigImage;
    rig.Reader().Faults().silent = true;

    // cmdRead lives in the settings window opened above. The other two buttons live in the main
    // menu.
    QWidget *window = button == "cmdRead" ? static_cast<QWidget *>(rig.windows.Settings())
                                          : static_cast<QWidget *>(&rig.Main());
    Find<QPushButton>(window, button)->click();
    QCOMPARE(rig.dialogs.boxes.size(), size_t(1));
    QCOMPARE(rig.dialogs.boxes[0].text,
             std::string("Can't read the configuration from the device. Nothing was changed."));
    QCOMPARE(rig.dialogs.boxes[0].icon, Icon::Error);
    QVERIFY(rig.app.Tables.MsrTable == tables);
    QVERIFY(rig.app.Tables.ConfigImage == image);
    // No read succeeded, so programming stays disabled.
    QVERIFY(!rig.Main().CmdProAll->isEnabled());
    QVERIFY(rig.windows.Waiting() == nullptr);
  }

  void savedFileOpensInANewRun() {
    const std::string path = [] {
      // The static folder outlives both rigs, so the saved file is still there for the second run.
      static vane::test::TempFolder folder;
      return folder.File("reader.DAT");
    }();
    {
      MagvaneRig rig(MagvaneRig::Reader("2.00"), Defaults());
      rig.Connect();
      rig.Main().Command1->click();
      rig.dialogs.QueueFileName(path);
      rig.Main().CmdSave->click();
      QVERIFY(rig.dialogs.boxes.empty());
    }
    MagvaneRig rig(MagvaneRig::Reader("2.00"), Defaults());
    rig.Connect();
    // The new rig starts from default.dat. The reader bytes found after Open must therefore come
    // from the saved file.
    QCOMPARE(rig.app.Tables.MsrTable[kCellDelay], 0x10);
    rig.dialogs.QueueFileName(path);
    rig.Main().CmdOpen->click();
    QVERIFY(rig.dialogs.boxes.empty());
    QCOMPARE(rig.MsrBytes(), rig.ReaderMemory());
    // The flags read 0x0F rather than default.dat's 5. The reopened file enables programming just
    // as the read that saved it did.
    QCOMPARE(rig.app.Tables.ImageFlags(), 0x0F);
    QVERIFY(rig.Main().CmdProAll->isEnabled());
  }

  void presets_data() {
    QTest::addColumn<QString>("option");
    // The answer column holds an Answer value cast to int.
    QTest::addColumn<int>("answer");   // to "Read back all Setting!"; -1: not asked
    QTest::addColumn<QString>("way");  // how the option is chosen
    QTest::newRow("character mode") << "optCharMode" << -1 << "click";
    QTest::newRow("character mode by accessibility toggle") << "optCharMode" << -1 << "toggle";
    QTest::newRow("reader default, read back") << "optReaderDefault" << int(Answer::Yes) << "click";
    QTest::newRow("reader default by space, no read back")
        << "optReaderDefault" << int(Answer::No) << "space";
    // An empty option presses OK with nothing chosen.
    QTest::newRow("nothing chosen") << "" << -1 << "";
  }

  void presets() {
    QFETCH(QString, option);
    QFETCH(int, answer);
    QFETCH(QString, way);
    ReaderState changed = MagvaneRig::Reader("2.00");
    const std::vector<uint8_t> factory = changed.memory;
    // Two cells differ from the factory bytes, so a preset that writes factory values can be seen
    // in the reader's memory.
    changed.memory[49] = 0x01;
    changed.memory[2] = 0x00;
    MagvaneRig rig(changed, Defaults());
    ImageCells charmode = Defaults();
    // The character-mode file differs from default.dat in cells 128 and 68 and in its flags. The
    // cell 68 value '6' is shown as SWEDEN below.
    charmode[kMsrAreaStart + 128] = 0x00;
    charmode[kMsrAreaStart + 68] = '6';
    charmode[kImageFlagsCell] = 7;
    rig.WriteDataFile(kCharModeFile, charmode);
    rig.Connect();

    rig.Main().CmdDefault->click();
    DefaultQV310 *presets = rig.windows.Presets();
    QVERIFY(presets != nullptr && presets->isVisible());
    QCOMPARE(presets->windowTitle(), QStringLiteral("Preconfigured MSR Settings"));
    // Out of the task bar: a dialog window owned by the main menu, which stays usable.
    QCOMPARE(presets->parentWidget(), static_cast<QWidget *>(&rig.Main()));
    QCOMPARE(presets->windowType(), Qt::Dialog);
    QVERIFY(presets->isWindow() && !presets->isModal());
    QVERIFY(rig.Main().isEnabled() && QApplication::activeModalWidget() == nullptr);
    QCOMPARE(presets->Choice(), PresetChoice::None);
    const auto tablesBefore = rig.app.Tables.MsrTable;
    const auto imageBefore = rig.app.Tables.ConfigImage;
    const std::vector<uint8_t> readerBefore = rig.ReaderMemory();
    if (way == "click") {
      Find<QRadioButton>(presets, option)->click();
    } else if (way == "toggle") {
      vane::magvane::test::ToggleByAccessibility(Find<QRadioButton>(presets, option));
    } else if (way == "space") {
      vane::magvane::test::ChooseBySpace(Find<QRadioButton>(presets, option));
    }
    // A failing QVERIFY inside a helper returns only from that helper, so the failure is checked
    // here before the test goes on.
    QVERIFY(!QTest::currentTestFailed());
    if (answer >= 0) {
      // A Yes/No answer is queued only for the rows that expect the question. -1 queues nothing.
      rig.dialogs.QueueAnswer(Answer(answer));
    }
    // The time is virtual. OK must take at least 2000 ms of it before the window is gone.
    const uint64_t start = rig.clock.Elapsed();
    presets->cmdOK->click();
    QVERIFY(rig.windows.Presets() == nullptr);
    QVERIFY(rig.clock.Elapsed() - start >= 2000);

    if (option == "optCharMode") {
      // Character mode writes its MSR area to the reader and its whole image to the tables, and
      // asks nothing.
      QCOMPARE(rig.ReaderMemory(), MsrArea(charmode));
      QCOMPARE(rig.app.Tables.ConfigImage, charmode);
      QVERIFY(rig.dialogs.boxes.empty());
      // The settings window was refreshed without being shown.
      QVERIFY(rig.windows.Settings() != nullptr && !rig.windows.Settings()->isVisible());
      QCOMPARE(rig.windows.Settings()->cboLanguage->currentText(), QStringLiteral("SWEDEN"));
      QVERIFY(!rig.Main().CmdProAll->isEnabled());
      return;
    }
    // With nothing chosen, the reader keeps its bytes and no box appears.
    if (option.isEmpty()) {
      QCOMPARE(rig.ReaderMemory(), readerBefore);
      QVERIFY(rig.dialogs.boxes.empty());
      return;
    }
    // Reader default puts the factory bytes back, undoing the changes to cells 49 and 2, and then
    // asks whether to read back.
    QCOMPARE(rig.ReaderMemory(), factory);
    QCOMPARE(rig.dialogs.boxes.size(), size_t(1));
    QCOMPARE(rig.dialogs.boxes[0].text, std::string("Read back all Setting!"));
    QCOMPARE(rig.dialogs.boxes[0].title, std::string("Default Setting"));
    QCOMPARE(rig.dialogs.boxes[0].buttons, Buttons::YesNo);
    // Yes reads the reader back, so the tables match it and programming is enabled. No leaves both
    // tables as they were.
    if (Answer(answer) == Answer::Yes) {
      QCOMPARE(rig.MsrBytes(), factory);
      QVERIFY(rig.Main().CmdProAll->isEnabled());
    } else {
      QVERIFY(rig.app.Tables.MsrTable == tablesBefore);
      QVERIFY(rig.app.Tables.ConfigImage == imageBefore);
      QVERIFY(!rig.Main().CmdProAll->isEnabled());
    }
  }

  // While the 13-second program runs, the loop keeps turning: the person can still press
  // buttons, but one that would start a second transfer is refused, and closing the main menu
  // waits for the transfer to end.
  void secondOperationIsRefusedAndQuitWaits() {
    MagvaneRig rig(MagvaneRig::Reader("2.00"), Defaults());
    rig.Connect();
    mainqv310 &m = rig.Main();
    m.Command1->click();
    rig.Main().CmdSettings->click();
    MSRP1 *settings = rig.windows.Settings();
    Find<QRadioButton>(settings, "optTrack3(1)")->click();
    settings->cmdPrevious->click();
    std::vector<uint8_t> expected = rig.ReaderMemory();
    // The optTrack3(1) choice is expected to clear bit 0x04 of cell 49 and change nothing else.
    expected[49] &= ~0x04;
    // Earlier writes are cleared, so the count below covers only this program and its
    // verification.
    rig.Reader().ClearDataWrites();

    bool pressed = false;
    // The hook runs on every clock turn but fires only once, the first time the shown progress
    // passes 100.
    rig.clock.OnTurn([&] {
      if (!pressed && rig.lastProgress > 100) {
        pressed = true;
        m.Command1->click();     // "Read Device"
        m.CmdReadAll->click();   // "Read All Devices"
        m.CmdSettings->click();  // not a transfer: opens as usual
        QVERIFY(rig.windows.Settings() != nullptr);
        // close() returns false: the settings window refuses to close while the transfer runs.
        QVERIFY(!rig.windows.Settings()->close());  // windows stay until the transfer ends
        m.close();
      }
    });
    m.CmdProAll->click();
    QVERIFY(pressed);
    // The block program, then the verification's two block reads.
    QCOMPARE(rig.Reader().DataWrites().size(), size_t(267 + 20));
    QCOMPARE(rig.ReaderMemory(), expected);
    // The quit callback runs exactly once, after the transfer ends.
    QCOMPARE(rig.quits, 1);
    QVERIFY(rig.windows.Quitting());
    QVERIFY(rig.dialogs.boxes.empty());
  }
};

QTEST_MAIN(MainMenuTest)
#include "main_menu_test.moc"
