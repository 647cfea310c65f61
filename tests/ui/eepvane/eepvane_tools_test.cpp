#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QTableWidget>
#include <QtTest>

#include "eepvane_rig.h"
#include "ui/tools_steps.h"

using vane::eepvane::test::Rig;
using vane::test::ChooseFromTools;
using vane::test::Row;

namespace vane::eepvane {

namespace {

constexpr int kBuzzerItem = 4;  // "Sound Buzzer When Good Read", YES from the factory

QAction *Entry(Rig &rig, const char *name) {
  return rig.Find<QMenu>("mnuTools")->findChild<QAction *>(QString::fromLatin1(name));
}

void Started(Rig &rig) {
  rig.Start();
  rig.window->show();
  rig.dialogs.Clear();
}

}  // namespace

class EepvaneToolsTest : public QObject {
  Q_OBJECT

 private slots:
  void theToolsMenuStandsBeforeHelp() {
    Rig rig;
    Started(rig);
    QStringList titles;
    for (QAction *a : rig.window->menuBar()->actions()) {
      titles << a->text();
    }
    QCOMPARE(titles, (QStringList{"&File", "&Define", "&Tools", "&Help"}));
    vane::test::EveryToolsEntryHasItsOwnAccessKey(rig.window.get(), rig.Find<QMenu>("mnuTools"));
  }

  void compareWithReaderShowsTheWindowsChoices() {
    Rig rig;
    Started(rig);
    rig.app->Model.ChooseInRow(kBuzzerItem, 0);
    QCOMPARE(rig.Shown(kBuzzerItem), QStringLiteral("NO"));
    const Image image = rig.app->Model.EepromImage;
    ChooseFromTools(rig.window.get(), "mnuCompareReader");
    QVERIFY(rig.dialogs.boxes.empty());
    CompareWindow *w = rig.window->Comparison();
    QVERIFY(w != nullptr && w->isVisible());
    QCOMPARE(w->grdSettings->rowCount(), 1);
    QCOMPARE(Row(w->grdSettings, 0),
             (QStringList{"Common Setting", "Sound Buzzer When Good Read", "NO", "YES"}));
    // The read went to the comparison only.
    QVERIFY(rig.app->Model.EepromImage == image);
    QCOMPARE(rig.Shown(kBuzzerItem), QStringLiteral("NO"));
    QVERIFY(rig.window->Waiting() == nullptr);
  }

  void aFailedReadIsReported() {
    Rig rig;
    Started(rig);
    rig.reader.Faults().silent = true;
    Entry(rig, "mnuCompareReader")->trigger();
    QCOMPARE(rig.dialogs.Texts(), std::vector<std::string>{kReadError});
    QVERIFY(rig.window->Comparison() == nullptr);
  }

  void compareWithFileAndItsFailures() {
    Rig rig;
    Started(rig);
    Image file = rig.app->Model.EepromImage;
    file[2] &= 0x7F;  // the buzzer bit
    const std::string path =
        rig.system.WriteFile(rig.folder.File("shop.set"), EncodeSettingsFile(file));
    rig.dialogs.QueueFileName(path);
    ChooseFromTools(rig.window.get(), "mnuCompareFile");
    QVERIFY(rig.dialogs.boxes.empty());
    CompareWindow *w = rig.window->Comparison();
    QVERIFY(w != nullptr);
    QCOMPARE(w->grdSettings->horizontalHeaderItem(3)->text(), QStringLiteral("In shop.set"));
    QCOMPARE(Row(w->grdSettings, 0),
             (QStringList{"Common Setting", "Sound Buzzer When Good Read", "YES", "NO"}));
    QCOMPARE(rig.Shown(kBuzzerItem), QStringLiteral("YES"));

    rig.dialogs.QueueFileName(rig.folder.File("missing.set"));
    Entry(rig, "mnuCompareFile")->trigger();
    QCOMPARE(rig.dialogs.Texts(), std::vector<std::string>{kFileNotFound});
  }

  void exportAndPrintTheSheet() {
    Rig rig;
    Started(rig);
    const std::string text = rig.folder.File("reader.txt");
    rig.dialogs.QueueFileName(text);
    ChooseFromTools(rig.window.get(), "mnuExport");
    std::string content;
    QVERIFY(rig.system.ReadFile(text, content));
    const QStringList lines = QString::fromStdString(content).split(QLatin1Char('\n'));
    QCOMPARE(lines[0], QStringLiteral("Firmware: Firmware Version 1.7"));
    QVERIFY(lines[1].startsWith(QStringLiteral("Date: ")));
    const QStringList common = {"",
                                "Common Setting",
                                "Interface Used: KEYBOARD",
                                "Type of Keyboard Output: AT",
                                "Time Delay Of Key Storkes (ms): 0",
                                "Sound Buzzer When Good Read: YES",
                                "Country Code: US",
                                "Type Of MSR: TK123",
                                ""};
    QCOMPARE(lines.mid(2, common.size()), common);

    const QString pdf = QString::fromStdString(rig.folder.File("reader.pdf"));
    rig.window->SetPrinterChoice([&](QPrinter &printer, QWidget *) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      return true;
    });
    Entry(rig, "mnuPrint")->trigger();
    QVERIFY(rig.dialogs.boxes.empty());
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(5), QByteArray("%PDF-"));
  }
};

}  // namespace vane::eepvane

QTEST_MAIN(vane::eepvane::EepvaneToolsTest)
#include "eepvane_tools_test.moc"
