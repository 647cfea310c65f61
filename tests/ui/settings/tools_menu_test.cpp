/*
 * Runs each Tools menu test twice, once against magvane and once against eepvane. Open builds a
 * ToolsRig subclass for the program, and the subclass turns the shared steps (change a setting,
 * write a changed file, program the reader) into that program's own actions. A ProgramTexts table
 * holds the texts each program is expected to show. The tests choose entries the way a person
 * would, by keyboard or accessibility actions, then check windows, dialogs, files and reader
 * memory. The remembered "Verify after programming" choice persists from one rig to the next.
 * initTestCase clears it first, and every test that flips it flips it back.
 */
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "eepvane/model/settings_file.h"
#include "settings/history.h"
#include "settings/ui/swipe_preview_window.h"
#include "ui/eepvane/eepvane_rig.h"
#include "ui/magvane/magvane_rig.h"
#include "ui/tools_steps.h"

// The Tools menu as each program shows it: magvane's main menu over a 2.00 (or 1.90) reader
// whose settings "Read Device" read, eepvane's window over a 1.7 reader read at its start. A test
// runs once for each program; what differs between them (how a setting is changed, the texts
// the reader's configuration gives) comes from the program's rig.

namespace vane {

using test::ChooseFromTools;
using test::Row;

namespace {

// What the Tools menu shows for one program.
struct ProgramTexts {
  // The compare window's row for the rig's change: group, setting, program, reader.
  QStringList changedRow;
  // Its row for the rig's file: group, setting, program, file.
  QStringList fileRow;
  // The single dialog text expected when the reader gives no reply to Compare with Reader; it is
  // compared against the whole list of dialog texts.
  std::string readFailure;
  // The sheet of the prepared configuration: its first line, the lines from its third on, some
  // lines further down, and a row of its HTML page.
  QString firmwareLine;
  // Compared in order against the exported lines from index 2 on, after the firmware and date
  // lines, so an empty entry must match an empty line.
  QStringList sheetLines;
  // Only checked to be present somewhere in the export, not at any position.
  QStringList furtherSheetLines;
  // Must appear verbatim as a substring of the HTML export.
  std::string htmlRow;
  // The history after the programmed changes: the firmware of the newest entry, what it changed
  // against the one before, and what the last change changed.
  QString historyFirmware;
  // Text of column 2 in row 0 of the history grid, before the restore adds its own entry.
  QString newestEntryChanges;
  // Text of column 2 in row 0 after the restore, when the entry the restore added is the newest.
  QString lastChangedSetting;
  // What the program reports after the restore's question.
  std::vector<std::string> restoreReport;
};

// One program with its Tools menu.
class ToolsRig {
 public:
  // Holds a reference; the texts passed in are function-local statics, so they outlive every rig.
  explicit ToolsRig(const ProgramTexts &texts) : texts(texts) {}
  // Virtual so that the unique_ptr<ToolsRig> returned by Open destroys the whole program rig.
  virtual ~ToolsRig() = default;

  // Source of the scripted dialogs, the virtual reader, the file system and the test folder that
  // the helpers below use.
  virtual test::VirtualPlatform &Platform() = 0;
  // The window with the Tools menu, owner of the menu's windows and dialogs.
  virtual QWidget &Window() = 0;
  // Each of these three returns null while its window is not open; the tests rely on null meaning
  // "no window".
  virtual CompareWindow *Comparison() = 0;
  virtual HistoryWindow *History() = 0;
  virtual WaitingDialog *Waiting() = 0;
  // Lets a test see that a read has not started yet while a key is still held.
  virtual bool OperationRunning() = 0;
  virtual void SetPrinterChoice(PrinterChoice choice) = 0;
  // The program's own flag, not the menu's check mark, so tests can check that the two agree.
  virtual bool VerifyAfterProgramming() = 0;
  // A test attaches a settings::History here; with none attached, the history entry reports that
  // none is kept.
  virtual settings::HistoryKeeper &Keeper() = 0;
  // The configuration the program holds, as it would program it.
  virtual std::vector<int32_t> Configuration() = 0;

  // One setting made to differ from the reader's, as a person does it, and back.
  virtual void Change() = 0;
  // Puts the reader's value back, so the next compare finds no difference.
  virtual void Undo() = 0;
  // The change still shows in the program's window.
  virtual void CheckChangeShown() = 0;
  // A configuration file, of the program's own format, differing from the reader in one setting.
  virtual std::string WriteChangedFile() = 0;
  // Prepares the configuration whose sheet the texts show.
  virtual void PrepareSheet() = 0;
  // Programs the reader with changes, one after the other, as the program's buttons do; how many.
  virtual int ProgramChanges() = 0;
  // The program holds the restored configuration, the reader's from the factory.
  virtual void CheckHolds(const std::vector<uint8_t> &factory) = 0;

  // Looks the menu up by object name; returns null if the window has none, which the first test
  // checks.
  QMenu *Tools() { return Window().findChild<QMenu *>(QStringLiteral("mnuTools")); }
  // Searches the menu's children by object name; most tests dereference the result without
  // checking it.
  QAction *Entry(const char *name) {
    return Tools()->findChild<QAction *>(QString::fromLatin1(name));
  }
  ScriptedDialogs &Dialogs() { return Platform().dialogs; }
  VirtualReader &Reader() { return Platform().reader; }

  const ProgramTexts &texts;
};

// Built on first use: the texts come from the programs' tables.
const ProgramTexts &MagvaneTexts() {
  // Built on the first call and reused for the rest of the process.
  static const ProgramTexts texts = {
      .changedRow = {"Msr Setting", "MSR Data Output Delay in ms", "25", "0"},
      .fileRow = {"Msr Setting", "Language Settings", "US", "UK"},
      .readFailure = magvane::kReadFailed,
      .firmwareLine = "Firmware: VR68 MSR FW   2.00",
      .sheetLines =
          {
              "",
              "Msr Setting",
              "Language Settings: UK",
              "MSR Data Output Delay in ms: 25",
              "Transmit Sentinels: Yes",
              "MSR Track 1 Data Output: Enable",
              "MSR Track 2 Data Output: Enable",
              "MSR Track 3 Data Output: Enable",
              "Beep after Good Read: Yes",
              "Msr Error Beep: Yes",
              "LRC Output: No",
              "MSR Preamble and Postamble Output Format: Send as Character",
              "MSR Data Output Way: Make/Break Code",
              "Msr Function: Enable",
              "",
              "Preamble / Postamble Characters",
              "Msr Data Preamble: ",
          },
      .furtherSheetLines = {"Byte 27: 0x0D"},
      .htmlRow = "<tr><td>MSR Data Output Delay in ms:</td><td>25</td></tr>",
      .historyFirmware = "2.00",
      .newestEntryChanges = "Language Settings",
      .lastChangedSetting = "MSR Data Output Delay in ms",
      .restoreReport = {},
  };
  return texts;
}

// Row index passed to ChooseInRow and Shown; in that row, choice 0 shows NO and choice 1 shows
// YES.
constexpr int kBuzzerItem = 4;  // eepvane's "Sound Buzzer When Good Read", YES from the factory

const ProgramTexts &EepvaneTexts() {
  // Built on first call, so the label read through eepvane::Item comes from the table as it stands
  // then.
  static const ProgramTexts texts = {
      .changedRow = {"Common Setting", "Sound Buzzer When Good Read", "NO", "YES"},
      .fileRow = {"Common Setting", "Sound Buzzer When Good Read", "YES", "NO"},
      .readFailure = eepvane::kReadError,
      .firmwareLine = "Firmware: Firmware Version 1.7",
      .sheetLines = {"", "Common Setting", "Interface Used: KEYBOARD",
                     "Type of Keyboard Output: AT", "Time Delay Of Key Storkes (ms): 0",
                     "Sound Buzzer When Good Read: YES", "Country Code: US", "Type Of MSR: TK123",
                     ""},
      .furtherSheetLines = {"Scan Codes (SCAN SET 2): NO", "Byte 0: 0x51"},
      .htmlRow = "<tr><td>Sound Buzzer When Good Read:</td><td>YES</td></tr>",
      .historyFirmware = "1.7",
      .newestEntryChanges = "First entry",
      .lastChangedSetting = QString::fromStdString(eepvane::Item(kBuzzerItem).label),
      .restoreReport = {eepvane::kWriteSuccess},
  };
  return texts;
}

// Magvane's rig: the constructor reads the device, so every test starts with the program holding
// exactly the reader's memory.
class MagvaneTools : public ToolsRig {
 public:
  // The firmware picks which reader MagvaneRig::Reader builds; most tests use 2.00, the
  // file-compare test uses 1.90.
  explicit MagvaneTools(const std::string &firmware)
      : ToolsRig(MagvaneTexts()), rig_(magvane::test::MagvaneRig::Reader(firmware)) {
    rig_.Connect();
    // The read must be finished when click returns, because the next line already compares the
    // table with the reader.
    rig_.Main().Command1->click();  // "Read Device"
    QCOMPARE(rig_.MsrBytes(), rig_.ReaderMemory());
    // Drops the boxes left by the read, so tests can require that no box appeared.
    rig_.dialogs.Clear();
  }

  test::VirtualPlatform &Platform() override { return rig_; }
  QWidget &Window() override { return rig_.Main(); }
  CompareWindow *Comparison() override { return rig_.windows.Comparison(); }
  HistoryWindow *History() override { return rig_.windows.History(); }
  WaitingDialog *Waiting() override { return rig_.windows.Waiting(); }
  bool OperationRunning() override { return rig_.windows.OperationRunning(); }
  void SetPrinterChoice(PrinterChoice choice) override {
    rig_.windows.SetPrinterChoice(std::move(choice));
  }
  bool VerifyAfterProgramming() override { return rig_.app.VerifyAfterProgramming; }
  settings::HistoryKeeper &Keeper() override { return rig_.app.History; }
  // Copies the MSR table cell by cell.
  std::vector<int32_t> Configuration() override {
    return {rig_.app.Tables.MsrTable.begin(), rig_.app.Tables.MsrTable.end()};
  }

  // With 0x25 in the delay cell and 0 in the reader, the compare row expects "25" for the program
  // and "0" for the reader.
  void Change() override { Table()[magvane::kCellDelay] = 0x25; }
  // Copies the reader's byte for the same cell back into the table.
  void Undo() override { Table()[magvane::kCellDelay] = rig_.ReaderMemory()[magvane::kCellDelay]; }
  void CheckChangeShown() override { QCOMPARE(Table()[magvane::kCellDelay], int32_t(0x25)); }
  // Starts from the program's image, so the file differs from the reader only in the language
  // cell: the row expects US in the program and UK in the file.
  std::string WriteChangedFile() override {
    magvane::ImageCells cells = rig_.app.Tables.ConfigImage;
    cells[magvane::kMsrAreaStart + magvane::kCellLanguage] = magvane::kLanguageBase + 1;  // UK
    // Returns the path WriteFile reports, which the test queues for the open dialog.
    return rig_.system.WriteFile(rig_.folder.File("standard.DAT"), magvane::FormatImageText(cells));
  }
  // Sets both cells the sheet texts show changed: "Language Settings: UK" and "MSR Data Output
  // Delay in ms: 25".
  void PrepareSheet() override {
    Table()[magvane::kCellDelay] = 0x25;
    Table()[magvane::kCellLanguage] = magvane::kLanguageBase + 1;
  }
  // Programs twice, first a language change and then the delay; each "Program Device" adds one
  // history entry, so the result 2 is the number of grid rows expected.
  int ProgramChanges() override {
    Table()[magvane::kCellLanguage] = '1';
    rig_.Main().CmdProAll->click();  // "Program  Device"
    Table()[magvane::kCellDelay] = 0x25;
    rig_.Main().CmdProAll->click();
    // Wrapped in a lambda because QCOMPARE returns from its function on failure, which would not
    // compile in a function returning int; a failure is still recorded.
    [&] { QCOMPARE(rig_.ReaderMemory()[magvane::kCellDelay], uint8_t(0x25)); }();
    return 2;
  }
  // Compares the program's MSR bytes with the reader's memory as it was before any programming.
  void CheckHolds(const std::vector<uint8_t> &factory) override {
    QCOMPARE(rig_.MsrBytes(), factory);
  }

 private:
  // decltype keeps the table's exact type, so writes through this reference reach the program's
  // own table.
  decltype(magvane::ConfigTables::MsrTable) &Table() { return rig_.app.Tables.MsrTable; }

  magvane::test::MagvaneRig rig_;
};

class EepvaneTools : public ToolsRig {
 public:
  // Starts the program, which reads the reader, and shows the window so keyboard tests can
  // activate it; the dialogs from the start are cleared.
  EepvaneTools() : ToolsRig(EepvaneTexts()) {
    rig_.Start();
    rig_.window->show();
    rig_.dialogs.Clear();
  }

  test::VirtualPlatform &Platform() override { return rig_; }
  QWidget &Window() override { return *rig_.window; }
  CompareWindow *Comparison() override { return rig_.window->Comparison(); }
  HistoryWindow *History() override { return rig_.window->History(); }
  WaitingDialog *Waiting() override { return rig_.window->Waiting(); }
  bool OperationRunning() override { return rig_.app->Busy(); }
  void SetPrinterChoice(PrinterChoice choice) override {
    rig_.window->SetPrinterChoice(std::move(choice));
  }
  bool VerifyAfterProgramming() override { return rig_.app->Operations.VerifyAfterWrite; }
  settings::HistoryKeeper &Keeper() override { return rig_.app->Operations.History; }
  std::vector<int32_t> Configuration() override {
    // Copies the EEPROM image cell by cell.
    return {rig_.app->Model.EepromImage.begin(), rig_.app->Model.EepromImage.end()};
  }

  // Choice 0 makes the buzzer row show NO against the reader's YES, as changedRow expects.
  void Change() override {
    rig_.app->Model.ChooseInRow(kBuzzerItem, 0);
    CheckChangeShown();
  }
  // Choice 1 restores YES, the reader's factory value.
  void Undo() override { rig_.app->Model.ChooseInRow(kBuzzerItem, 1); }
  void CheckChangeShown() override { QCOMPARE(rig_.Shown(kBuzzerItem), QStringLiteral("NO")); }
  // Copies the held image and clears bit 7 of byte 2, so the file shows NO against the program's
  // YES.
  std::string WriteChangedFile() override {
    eepvane::Image file = rig_.app->Model.EepromImage;
    file[2] &= 0x7F;  // the buzzer bit
    return rig_.system.WriteFile(rig_.folder.File("shop.set"), eepvane::EncodeSettingsFile(file));
  }
  // Nothing to do: eepvane's sheet texts already match the configuration read at start.
  void PrepareSheet() override {}
  // A single write of the buzzer change, so the history holds one entry, marked "First entry".
  int ProgramChanges() override {
    const std::vector<uint8_t> before = rig_.reader.State().memory;
    rig_.app->Model.ChooseInRow(kBuzzerItem, 0);
    rig_.Find<QToolButton>("Command4")->click();  // "WRITE EEPROM"
    // Lambda for the same reason as in magvane's ProgramChanges: the function returns int.
    [&] { QVERIFY(rig_.reader.State().memory != before); }();
    return 1;
  }
  // Ignores the bytes and checks the displayed buzzer choice instead.
  void CheckHolds(const std::vector<uint8_t> &) override {
    QCOMPARE(rig_.Shown(kBuzzerItem), QStringLiteral("YES"));
  }

 private:
  eepvane::test::Rig rig_;
};

// Used as a test data column, which needs the Q_DECLARE_METATYPE below.
enum class Program { Magvane, Eepvane };

// A program's rig; firmware: magvane's reader (eepvane's is always 1.7).
std::unique_ptr<ToolsRig> Open(Program program, const std::string &firmware = "2.00") {
  // The firmware is only passed on for magvane; eepvane ignores it.
  if (program == Program::Magvane) {
    return std::make_unique<MagvaneTools>(firmware);
  }
  return std::make_unique<EepvaneTools>();
}

// A text that ends in '\n' yields an empty last element, which the export test relies on.
QStringList Lines(const std::string &text) {
  return QString::fromStdString(text).split(QLatin1Char('\n'));
}

}  // namespace

}  // namespace vane

// Lets QTest::addColumn and QFETCH carry Program values.
Q_DECLARE_METATYPE(vane::Program)

namespace vane {

// Each slot with a _data twin runs once per row that its data function adds.
class ToolsMenuTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before every test, so the verify-default test sees the choice as if it had never
  // been made.
  void initTestCase() { vane::test::ForgetTheVerifyChoice(); }

  // Every data function that calls Programs gets one row per program.
  void theMenuHoldsItsEntriesInOrder_data() { Programs(); }
  void theMenuHoldsItsEntriesInOrder() {
    QFETCH(Program, program);
    auto rig = Open(program);
    QMenu *tools = rig->Tools();
    QVERIFY(tools != nullptr);
    QCOMPARE(tools->title(), QStringLiteral("&Tools"));
    QStringList entries;
    for (QAction *a : tools->actions()) {
      // Each entry becomes "objectName text", with "-" for a separator, so names, texts and
      // separator positions are all checked at once.
      entries << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + ' ' + a->text());
    }
    QCOMPARE(entries, (QStringList{QString::fromUtf8("mnuCompareFile Compare with &File\u2026"),
                                   "mnuCompareReader Compare with &Reader", "-",
                                   QString::fromUtf8("mnuExport &Export Settings\u2026"),
                                   QString::fromUtf8("mnuPrint &Print Settings\u2026"), "-",
                                   QString::fromUtf8("mnuTestSwipe Test &Swipe\u2026"), "-",
                                   "mnuVerify &Verify after programming",
                                   QString::fromUtf8("mnuHistory Configuration &history\u2026")}));
    // Also presses Alt+T then V, and restores the verify state afterwards.
    test::EveryToolsEntryHasItsOwnAccessKey(&rig->Window(), tools);
  }

  void aScreenReaderNamesAndTakesTheEntries_data() { Programs(); }
  void aScreenReaderNamesAndTakesTheEntries() {
    QFETCH(Program, program);
    auto rig = Open(program);
    QMenu *tools = rig->Tools();
    QAccessibleInterface *menu = QAccessible::queryAccessibleInterface(tools);
    QVERIFY(menu != nullptr);
    QStringList names;
    QAccessibleInterface *verify = nullptr;
    // Separators are skipped because they have no name to compare.
    for (int i = 0; i < menu->childCount(); ++i) {
      QAccessibleInterface *entry = menu->child(i);
      if (entry->role() == QAccessible::Separator) {
        continue;
      }
      names << entry->text(QAccessible::Name);
      // Accessible names carry no '&', so the entry is matched by its plain text.
      if (entry->text(QAccessible::Name) == QStringLiteral("Verify after programming")) {
        verify = entry;
      }
    }
    QCOMPARE(names, (QStringList{QString::fromUtf8("Compare with File\u2026"),
                                 "Compare with Reader", QString::fromUtf8("Export Settings\u2026"),
                                 QString::fromUtf8("Print Settings\u2026"),
                                 QString::fromUtf8("Test Swipe\u2026"), "Verify after programming",
                                 QString::fromUtf8("Configuration history\u2026")}));
    // The switch is pressed by its action, as a screen reader does it.
    QVERIFY(verify != nullptr && verify->actionInterface() != nullptr);
    QVERIFY(verify->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
    QVERIFY(verify->state().checkable);
    // The press must flip the program's flag and the reported checked state; the second press puts
    // both back for later tests.
    const bool before = rig->VerifyAfterProgramming();
    verify->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(rig->VerifyAfterProgramming(), !before);
    QCOMPARE(bool(verify->state().checked), !before);
    verify->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(rig->VerifyAfterProgramming(), before);
  }

  void compareWithReaderShowsWhatTheProgramChanged_data() { Programs(); }
  // The changed setting must show as the only row, and the read must feed only the comparison,
  // leaving the program's configuration as it was.
  void compareWithReaderShowsWhatTheProgramChanged() {
    QFETCH(Program, program);
    auto rig = Open(program);
    rig->Change();
    const std::vector<int32_t> configuration = rig->Configuration();
    ChooseFromTools(&rig->Window(), "mnuCompareReader");
    // No message box may appear during a successful read.
    QVERIFY(rig->Dialogs().boxes.empty());
    CompareWindow *w = rig->Comparison();
    QVERIFY(w != nullptr && w->isVisible());
    QVERIFY(w->parentWidget() == &rig->Window());
    QCOMPARE(w->grdSettings->rowCount(), 1);
    QCOMPARE(Row(w->grdSettings, 0), rig->texts.changedRow);
    QCOMPARE(w->grdSettings->horizontalHeaderItem(3)->text(), QStringLiteral("In the reader"));
    // The read went to the comparison only.
    QVERIFY(rig->Configuration() == configuration);
    rig->CheckChangeShown();
    // The waiting dialog is gone once the read has finished.
    QVERIFY(rig->Waiting() == nullptr);

    // Nothing changed since: the same read says so, in a new window. (The old one is asked for
    // by QPointer: a new window may well be built where the old one was.)
    const QPointer<CompareWindow> old(w);
    rig->Undo();
    // Triggered directly; the keyboard path was already tested above.
    rig->Entry("mnuCompareReader")->trigger();
    // The first window was destroyed, not reused.
    QVERIFY(old.isNull());
    QVERIFY(rig->Comparison() != nullptr);
    QCOMPARE(rig->Comparison()->lblSummary->text(), QStringLiteral("The settings are identical."));
  }

  void theReadWaitsUntilTheKeyThatChoseItIsUp_data() { Programs(); }
  // Enter is pressed in the menu and released on the window; no read or window may start before
  // the release is delivered, only afterwards from the event loop.
  void theReadWaitsUntilTheKeyThatChoseItIsUp() {
    QFETCH(Program, program);
    auto rig = Open(program);
    QWidget &window = rig->Window();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_T, Qt::AltModifier);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu != nullptr);
    // Makes the compare entry current, so Return takes it.
    menu->setActiveAction(rig->Entry("mnuCompareReader"));
    // Pressed and held: its release would otherwise come in the middle of the reply.
    QTest::keyPress(menu, Qt::Key_Return);
    // Lets anything queued by the press run; the read must still not have started.
    QCoreApplication::processEvents();
    QVERIFY(rig->Comparison() == nullptr);
    QVERIFY(!rig->OperationRunning());
    QTest::keyRelease(&window, Qt::Key_Return);
    QVERIFY(rig->Comparison() == nullptr);  // not inside the release's delivery
    // The read runs now, and finds nothing different from the reader.
    QCoreApplication::processEvents();
    QVERIFY(rig->Comparison() != nullptr);
    QCOMPARE(rig->Comparison()->lblSummary->text(), QStringLiteral("The settings are identical."));
  }

  void aFailedReadIsReportedAndComparesNothing_data() { Programs(); }
  // A reader that stays silent yields exactly one box with the program's read-failure text and no
  // window.
  void aFailedReadIsReportedAndComparesNothing() {
    QFETCH(Program, program);
    auto rig = Open(program);
    rig->Reader().Faults().silent = true;
    rig->Entry("mnuCompareReader")->trigger();
    QCOMPARE(rig->Dialogs().Texts(), std::vector<std::string>{rig->texts.readFailure});
    QVERIFY(rig->Comparison() == nullptr);
  }

  // Magvane runs on firmware 1.90 here; eepvane's empty firmware is ignored by Open.
  void compareWithFileTakesTheFileAsOpenWould_data() {
    QTest::addColumn<Program>("program");
    QTest::addColumn<QString>("firmware");
    QTest::newRow("magvane 1.90") << Program::Magvane << QStringLiteral("1.90");
    QTest::newRow("eepvane") << Program::Eepvane << QString();
  }
  void compareWithFileTakesTheFileAsOpenWould() {
    QFETCH(Program, program);
    QFETCH(QString, firmware);
    auto rig = Open(program, firmware.toStdString());
    const std::vector<int32_t> configuration = rig->Configuration();
    const std::string path = rig->WriteChangedFile();
    const QString name = QFileInfo(QString::fromStdString(path)).fileName();
    // The next file dialog answers with this path.
    rig->Dialogs().QueueFileName(path);
    ChooseFromTools(&rig->Window(), "mnuCompareFile");
    QVERIFY(rig->Dialogs().boxes.empty());
    CompareWindow *w = rig->Comparison();
    QVERIFY(w != nullptr);
    // Column 3's header names the file, e.g. "In standard.DAT" for magvane.
    QCOMPARE(w->grdSettings->horizontalHeaderItem(3)->text(), "In " + name);
    QCOMPARE(w->grdSettings->rowCount(), 1);
    QCOMPARE(Row(w->grdSettings, 0), rig->texts.fileRow);
    // The program did not take the file.
    QVERIFY(rig->Configuration() == configuration);

    // A path that was never written must give "File not found!" as the only text.
    rig->Dialogs().QueueFileName(rig->Platform().folder.File("missing.DAT"));
    rig->Entry("mnuCompareFile")->trigger();
    QCOMPARE(rig->Dialogs().Texts(), std::vector<std::string>{"File not found!"});
  }

  void exportWritesTheSheet_data() { Programs(); }
  void exportWritesTheSheet() {
    QFETCH(Program, program);
    auto rig = Open(program);
    rig->PrepareSheet();
    // The ".txt" name gives a plain sheet; the later ".html" name gives an HTML page.
    const std::string text = rig->Platform().folder.File("till 4.txt");
    rig->Dialogs().QueueFileName(text);
    ChooseFromTools(&rig->Window(), "mnuExport");
    QVERIFY(rig->Dialogs().boxes.empty());
    std::string content;
    QVERIFY(rig->Platform().system.ReadFile(text, content));
    const QStringList lines = Lines(content);
    QCOMPARE(lines[0], rig->texts.firmwareLine);
    QVERIFY(QRegularExpression(QStringLiteral("^Date: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d$"))
                .match(lines[1])
                .hasMatch());
    const QStringList settings = rig->texts.sheetLines;
    QCOMPARE(lines.mid(2, settings.size()), settings);
    // The "Other bytes" heading appears exactly once.
    QCOMPARE(lines.count(QStringLiteral("Other bytes")), 1);
    for (const QString &line : rig->texts.furtherSheetLines) {
      QVERIFY2(lines.contains(line), qPrintable(line));
    }
    QCOMPARE(lines.last(), QString());  // the last line ends like the others

    const std::string html = rig->Platform().folder.File("till 4.html");
    rig->Dialogs().QueueFileName(html);
    rig->Entry("mnuExport")->trigger();
    QVERIFY(rig->Platform().system.ReadFile(html, content));
    // rfind at position 0 tests that the content starts with the doctype.
    QVERIFY(content.rfind("<!DOCTYPE html>", 0) == 0);
    QVERIFY2(content.find(rig->texts.htmlRow) != std::string::npos, content.c_str());
  }

  void printSavesThePdf_data() { Programs(); }
  void printSavesThePdf() {
    QFETCH(Program, program);
    auto rig = Open(program);
    const QString pdf = QString::fromStdString(rig->Platform().folder.File("sheet.pdf"));
    // Stands in for the print dialog: only a call owned by the program's window sets a PDF output
    // file, and the checks below need that file.
    rig->SetPrinterChoice([&](QPrinter &printer, QWidget *parent) {
      // The print dialog would be owned by the program's window.
      if (parent != &rig->Window()) {
        return false;
      }
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      return true;
    });
    ChooseFromTools(&rig->Window(), "mnuPrint");
    QVERIFY(rig->Dialogs().boxes.empty());
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.size() > 0);
    // A PDF begins with the five bytes "%PDF-".
    QCOMPARE(file.read(5), QByteArray("%PDF-"));
  }

  void testSwipeOpensOneWindowBesideTheProgramsWindow_data() { Programs(); }
  void testSwipeOpensOneWindowBesideTheProgramsWindow() {
    QFETCH(Program, program);
    auto rig = Open(program);
    QAction *entry = rig->Entry("mnuTestSwipe");
    QVERIFY(entry != nullptr);
    QCOMPARE(entry->text(), QString::fromUtf8("Test &Swipe\u2026"));
    ChooseFromTools(&rig->Window(), "mnuTestSwipe");
    auto *swipe = rig->Window().findChild<SwipePreviewWindow *>();
    QVERIFY(swipe != nullptr && swipe->isVisible());
    QVERIFY(swipe->parentWidget() == &rig->Window());
    // Asked for again, the one window comes back.
    entry->trigger();
    // A second trigger must not create a second window.
    QCOMPARE(rig->Window().findChildren<SwipePreviewWindow *>().size(), 1);
    QVERIFY(swipe->isVisible());
  }

  void verifyIsOnByDefaultAndTheChoiceIsRemembered_data() { Programs(); }
  // The inner scope destroys the first rig before the second opens, so the second can only see the
  // choice through what was remembered.
  void verifyIsOnByDefaultAndTheChoiceIsRemembered() {
    QFETCH(Program, program);
    {
      auto rig = Open(program);
      QAction *verify = rig->Entry("mnuVerify");
      QVERIFY(verify != nullptr);
      QCOMPARE(verify->text(), QStringLiteral("&Verify after programming"));
      QVERIFY(verify->isCheckable());
      QVERIFY(verify->isChecked());
      QVERIFY(rig->VerifyAfterProgramming());
      ChooseFromTools(&rig->Window(), "mnuVerify");
      QVERIFY(!verify->isChecked());
      QVERIFY(!rig->VerifyAfterProgramming());
    }
    auto again = Open(program);
    QVERIFY(!again->Entry("mnuVerify")->isChecked());
    QVERIFY(!again->VerifyAfterProgramming());
    // Turning it back on matters because the choice is remembered for the tests that follow.
    again->Entry("mnuVerify")->trigger();  // on again, for the other tests
    QVERIFY(again->VerifyAfterProgramming());
  }

  void theHistoryListsWhatChangedAndRestoresFromTheKeyboard_data() { Programs(); }
  void theHistoryListsWhatChangedAndRestoresFromTheKeyboard() {
    QFETCH(Program, program);
    auto rig = Open(program);
    // The history file lives in the rig's folder; the keeper is given its address.
    settings::History history(rig->Platform().system, rig->Platform().folder.File("history"));
    rig->Keeper().SetHistory(&history);
    // A snapshot of the reader before any programming, used to check the restore.
    const std::vector<uint8_t> factory = rig->Reader().State().memory;
    const int programmed = rig->ProgramChanges();
    // Clears the programming boxes, so the texts below come only from the restore.
    rig->Dialogs().Clear();

    ChooseFromTools(&rig->Window(), "mnuHistory");
    HistoryWindow *w = rig->History();
    QVERIFY(w != nullptr && w->isVisible());
    QVERIFY(w->parentWidget() == &rig->Window());
    QCOMPARE(w->windowTitle(), QStringLiteral("Configuration history"));
    QTableWidget *grid = w->grdHistory;
    // One row per programming, newest in row 0 and the oldest marked "First entry".
    QCOMPARE(grid->rowCount(), programmed);
    QCOMPARE(grid->item(0, 1)->text(), rig->texts.historyFirmware);
    QCOMPARE(grid->item(0, 2)->text(), rig->texts.newestEntryChanges);
    QCOMPARE(grid->item(programmed - 1, 2)->text(), QStringLiteral("First entry"));
    QVERIFY(!grid->item(0, 0)->text().isEmpty());

    // A screen reader finds the list by name.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(grid);
    QVERIFY(face != nullptr);
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Configuration history"));
    // Down to the oldest entry, Enter, Yes: the reader is as it left the factory.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Moves from row 0 to the oldest row: for magvane (2 entries) one Down to row 1; for eepvane
    // (1 entry) no keypress.
    for (int row = 1; row < programmed; ++row) {
      QTest::keyClick(grid, Qt::Key_Down);
      QCOMPARE(grid->currentRow(), row);
    }
    QTest::keyClick(grid, Qt::Key_Return);
    const std::vector<std::string> texts = rig->Dialogs().Texts();
    // The question plus the program's report: 1 text for magvane, 2 for eepvane.
    QCOMPARE(texts.size(), 1 + rig->texts.restoreReport.size());
    QCOMPARE(rig->Dialogs().boxes[0].buttons, Buttons::YesNo);
    QVERIFY(texts[0].rfind("Program the reader with the configuration", 0) == 0);
    QCOMPARE(std::vector<std::string>(texts.begin() + 1, texts.end()), rig->texts.restoreReport);
    QCOMPARE(rig->Reader().State().memory, factory);
    rig->CheckHolds(factory);
    // The restore kept what the reader held before it, and the list says so.
    QCOMPARE(grid->rowCount(), programmed + 1);
    QCOMPARE(grid->item(0, 2)->text(), rig->texts.lastChangedSetting);

    // Answered No, nothing is programmed.
    rig->Dialogs().Clear();
    rig->Dialogs().QueueAnswer(Answer::No);
    // Clears earlier writes, so any write made after answering No would show up here.
    rig->Reader().ClearDataWrites();
    w->cmdRestore->click();
    QVERIFY(rig->Reader().DataWrites().empty());

    // Escape on the grid closes the history window.
    QTest::keyClick(grid, Qt::Key_Escape);
    QVERIFY(!w->isVisible());
  }

  void withoutAHistoryTheEntrySaysSo_data() { Programs(); }
  // No history was attached to the keeper here, so the entry reports that and opens no window.
  void withoutAHistoryTheEntrySaysSo() {
    QFETCH(Program, program);
    auto rig = Open(program);
    rig->Entry("mnuHistory")->trigger();
    QVERIFY(rig->History() == nullptr);
    QCOMPARE(rig->Dialogs().Texts(), std::vector<std::string>{"No configuration history is kept."});
  }

 private:
  // A row for each program.
  static void Programs() {
    // Adds one row per program under the "program" column.
    QTest::addColumn<Program>("program");
    QTest::newRow("magvane") << Program::Magvane;
    QTest::newRow("eepvane") << Program::Eepvane;
  }
};

}  // namespace vane

// Builds the application and runs every slot; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_MAIN(vane::ToolsMenuTest)
#include "tools_menu_test.moc"
