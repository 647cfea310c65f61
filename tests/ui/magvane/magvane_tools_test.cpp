#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QTableWidget>

#include "magvane_rig.h"
#include "ui/tools_steps.h"

using namespace vane;
using namespace vane::magvane;
using vane::magvane::test::MagvaneRig;
using vane::test::ChooseFromTools;
using vane::test::Row;

namespace {

QAction *Entry(mainqv310 &m, const char *name) {
  return m.mnuTools->findChild<QAction *>(QString::fromLatin1(name));
}

QStringList Lines(const std::string &text) {
  return QString::fromStdString(text).split(QLatin1Char('\n'));
}

// The reader's configuration after "Read Device", in the main menu's tables.
void ReadDevice(MagvaneRig &rig) {
  rig.Connect();
  rig.Main().Command1->click();
  QCOMPARE(rig.MsrBytes(), rig.ReaderMemory());
  rig.dialogs.Clear();
}

}  // namespace

class ToolsTest : public QObject {
  Q_OBJECT

 private slots:
  void theToolsMenuHoldsItsEntries() {
    MagvaneRig rig(MagvaneRig::Reader("2.00"));
    rig.Connect();
    mainqv310 &m = rig.Main();
    QCOMPARE(m.MenuBar->actions().size(), 1);
    QCOMPARE(m.mnuTools->title(), QStringLiteral("&Tools"));
    QStringList captions;
    for (QAction *a : m.mnuTools->actions()) {
      if (!a->isSeparator()) {
        captions << a->text();
      }
    }
    QVERIFY(captions.contains(QString::fromUtf8("Compare with &File\u2026")));
    QVERIFY(captions.contains(QStringLiteral("Compare with &Reader")));
    QVERIFY(captions.contains(QString::fromUtf8("&Export Settings\u2026")));
    QVERIFY(captions.contains(QString::fromUtf8("&Print Settings\u2026")));
    vane::test::EveryToolsEntryHasItsOwnAccessKey(&m, m.mnuTools);
    // The client area lies below the menu bar.
    QVERIFY(m.MenuBar->geometry().bottom() < m.Label1->geometry().top());
  }

  void compareWithReaderShowsWhatTheTablesChanged() {
    MagvaneRig rig(MagvaneRig::Reader("2.00"));
    ReadDevice(rig);
    rig.app.Tables.MsrTable[kCellDelay] = 0x25;
    const auto tables = rig.app.Tables.MsrTable;
    ChooseFromTools(&rig.Main(), "mnuCompareReader");
    QVERIFY(rig.dialogs.boxes.empty());
    CompareWindow *w = rig.windows.Comparison();
    QVERIFY(w != nullptr && w->isVisible());
    QCOMPARE(w->grdSettings->rowCount(), 1);
    QCOMPARE(Row(w->grdSettings, 0),
             (QStringList{"Msr Setting", "MSR Data Output Delay in ms", "25", "0"}));
    QCOMPARE(w->grdSettings->horizontalHeaderItem(3)->text(), QStringLiteral("In the reader"));
    QVERIFY(rig.app.Tables.MsrTable == tables);
    QVERIFY(rig.windows.Waiting() == nullptr);

    // Nothing changed since: the same read says so, in a new window.
    rig.app.Tables.MsrTable[kCellDelay] = rig.ReaderMemory()[kCellDelay];
    Entry(rig.Main(), "mnuCompareReader")->trigger();
    QCOMPARE(rig.windows.Comparison()->lblSummary->text(),
             QStringLiteral("The settings are identical."));
  }

  void theReadWaitsUntilTheKeyThatChoseItIsUp() {
    MagvaneRig rig(MagvaneRig::Reader("2.00"));
    ReadDevice(rig);
    mainqv310 &m = rig.Main();
    m.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m));
    QTest::keyClick(&m, Qt::Key_T, Qt::AltModifier);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu != nullptr);
    menu->setActiveAction(Entry(m, "mnuCompareReader"));
    // Pressed and held: its release would otherwise come in the middle of the reply.
    QTest::keyPress(menu, Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(rig.windows.Comparison() == nullptr);
    QVERIFY(!rig.windows.OperationRunning());
    QTest::keyRelease(&m, Qt::Key_Return);
    QVERIFY(rig.windows.Comparison() == nullptr);  // not inside the release's delivery
    QCoreApplication::processEvents();
    QVERIFY(rig.windows.Comparison() != nullptr);
    QCOMPARE(rig.windows.Comparison()->lblSummary->text(),
             QStringLiteral("The settings are identical."));
  }

  void aFailedReadIsReportedAndComparesNothing() {
    MagvaneRig rig(MagvaneRig::Reader("2.00"));
    ReadDevice(rig);
    rig.Reader().Faults().silent = true;
    Entry(rig.Main(), "mnuCompareReader")->trigger();
    QCOMPARE(rig.dialogs.Texts(), std::vector<std::string>{kReadFailed});
    QVERIFY(rig.windows.Comparison() == nullptr);
  }

  void compareWithFileTakesTheFileAsOpenWould() {
    MagvaneRig rig(MagvaneRig::Reader("1.90"));
    ReadDevice(rig);
    ImageCells cells = rig.app.Tables.ConfigImage;
    cells[kMsrAreaStart + kCellLanguage] = kLanguageBase + 1;  // UK
    const std::string path =
        rig.system.WriteFile(rig.folder.File("standard.DAT"), FormatImageText(cells));
    rig.dialogs.QueueFileName(path);
    ChooseFromTools(&rig.Main(), "mnuCompareFile");
    QVERIFY(rig.dialogs.boxes.empty());
    CompareWindow *w = rig.windows.Comparison();
    QVERIFY(w != nullptr);
    QCOMPARE(w->grdSettings->horizontalHeaderItem(3)->text(), QStringLiteral("In standard.DAT"));
    QCOMPARE(w->grdSettings->rowCount(), 1);
    QCOMPARE(Row(w->grdSettings, 0), (QStringList{"Msr Setting", "Language Settings", "US", "UK"}));
    QCOMPARE(rig.MsrBytes(), rig.ReaderMemory());  // the tables did not take the file
  }

  void aBadFileIsReportedAsOpenReportsIt() {
    MagvaneRig rig(MagvaneRig::Reader("2.00"));
    ReadDevice(rig);
    const std::string path = rig.system.WriteFile(rig.folder.File("short.DAT"), "1 2 3");
    rig.dialogs.QueueFileName(path);
    Entry(rig.Main(), "mnuCompareFile")->trigger();
    QCOMPARE(rig.dialogs.Texts(),
             std::vector<std::string>{"The file \"" + path +
                                      "\" is not a configuration file: it holds only 3 of 2050 "
                                      "values."});
    QVERIFY(rig.windows.Comparison() == nullptr);
    rig.dialogs.Clear();
    rig.dialogs.QueueFileName(rig.folder.File("missing.DAT"));
    Entry(rig.Main(), "mnuCompareFile")->trigger();
    QCOMPARE(rig.dialogs.Texts(), std::vector<std::string>{"File not found!"});
  }

  void exportWritesTheSheet() {
    MagvaneRig rig(MagvaneRig::Reader("2.00"));
    ReadDevice(rig);
    rig.app.Tables.MsrTable[kCellDelay] = 0x25;
    rig.app.Tables.MsrTable[kCellLanguage] = kLanguageBase + 1;
    const std::string text = rig.folder.File("till 4.txt");
    rig.dialogs.QueueFileName(text);
    ChooseFromTools(&rig.Main(), "mnuExport");
    QVERIFY(rig.dialogs.boxes.empty());
    std::string content;
    QVERIFY(rig.system.ReadFile(text, content));
    const QStringList lines = Lines(content);
    QCOMPARE(lines[0], QStringLiteral("Firmware: VR68 MSR FW   2.00"));
    QVERIFY(QRegularExpression(QStringLiteral("^Date: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d$"))
                .match(lines[1])
                .hasMatch());
    const QStringList settings = {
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
    };
    QCOMPARE(lines.mid(2, settings.size()), settings);
    QCOMPARE(lines.count(QStringLiteral("Other bytes")), 1);
    QVERIFY(lines.contains(QStringLiteral("Byte 27: 0x0D")));
    QCOMPARE(lines.last(), QString());  // the last line ends like the others

    const std::string html = rig.folder.File("till 4.html");
    rig.dialogs.QueueFileName(html);
    Entry(rig.Main(), "mnuExport")->trigger();
    QVERIFY(rig.system.ReadFile(html, content));
    QVERIFY(content.rfind("<!DOCTYPE html>", 0) == 0);
    QVERIFY(content.find("<tr><td>MSR Data Output Delay in ms:</td><td>25</td></tr>") !=
            std::string::npos);
  }

  void printSavesThePdf() {
    MagvaneRig rig(MagvaneRig::Reader("2.00"));
    ReadDevice(rig);
    const QString pdf = QString::fromStdString(rig.folder.File("sheet.pdf"));
    rig.windows.SetPrinterChoice([&](QPrinter &printer, QWidget *parent) {
      // The print dialog would be owned by the main menu.
      if (parent != rig.windows.MainMenu()) {
        return false;
      }
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      return true;
    });
    ChooseFromTools(&rig.Main(), "mnuPrint");
    QVERIFY(rig.dialogs.boxes.empty());
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.size() > 0);
    QCOMPARE(file.read(5), QByteArray("%PDF-"));
  }
};

QTEST_MAIN(ToolsTest)
#include "magvane_tools_test.moc"
