/*
 * Checks CompareWindow, which lists where two catalogues of the same reader family differ, and the
 * printing of a settings sheet. Changed() is three bytes away from the factory memory, so the
 * window must report three differences, in catalogue order with both values. With Show All ticked
 * it lists every setting and marks only the differing rows, in bold and in their accessible text.
 * Show All is toggled by keyboard, by accessibility action and by mouse. Rows are read both as
 * item text and through the accessibility table interface. The print tests hand PrintSettings a
 * printer callback and check a whole PDF, a silent cancel and one message for an unwritable file.
 */
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleTableInterface>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "common/ui/settings_print.h"
#include "settings/settings_sheet.h"
#include "settings/ui/compare_window.h"
#include "support/scripted_dialogs.h"
#include "support/support.h"
#include "ui/tools_steps.h"
#include "virtualreader/firmware.h"

using namespace vane;
using settings::Catalogue;
using settings::ReaderFamily;
using test::Row;
using test::TempFolder;

namespace {

// The 2.00 reader's factory bytes with three settings changed: the delay (BCD 25), the language
// (UK) and a byte no setting covers.
std::vector<uint8_t> Changed() {
  std::vector<uint8_t> bytes = FactoryConfigMemory();
  bytes[40] = 0x25;
  bytes[68] = '1';
  bytes[19] = 0x7F;
  return bytes;
}

Catalogue Factory200() {
  return settings::Describe(ReaderFamily::Fw200, FactoryConfigMemory());
}

// A row as a screen reader reads it: the accessible names of its cells.
QStringList ReadRow(QTableWidget *table, int row) {
  QAccessibleInterface *face = QAccessible::queryAccessibleInterface(table);
  QStringList cells;
  // Without a table interface a single sentinel cell comes back, which can never equal an expected
  // row, so the check fails instead of crashing.
  if (face == nullptr || face->tableInterface() == nullptr) {
    return {QStringLiteral("no table interface")};
  }
  for (int c = 0; c < table->columnCount(); ++c) {
    QAccessibleInterface *cell = face->tableInterface()->cellAt(row, c);
    // A missing cell reads as "?" for the same reason.
    cells << (cell != nullptr ? cell->text(QAccessible::Name) : QStringLiteral("?"));
  }
  return cells;
}

bool Marked(QTableWidget *table, int row) {
  // Column 1 holds the setting's name; bold on it is the window's difference mark.
  return table->item(row, 1)->font().bold();
}

void ToggleByAccessibility(QAbstractButton *button) {
  QAccessibleInterface *face = QAccessible::queryAccessibleInterface(button);
  QVERIFY(face != nullptr && face->actionInterface() != nullptr);
  // Toggles through the accessibility action, as a screen reader would, rather than by a click.
  face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
}

void ToggleByKeyboard(QAbstractButton *button) {
  // Space only reaches the box once its window is active and the box has the focus, so both are
  // verified first.
  button->window()->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(button->window()));
  button->setFocus(Qt::TabFocusReason);
  QVERIFY(button->hasFocus());
  QTest::keyClick(button, Qt::Key_Space);
}

QByteArray FileContent(const QString &path) {
  QFile f(path);
  // A missing or unreadable file yields an empty array, which then fails every PDF check.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class CompareWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void showsTheSettingsThatDiffer() {
    auto *w = new CompareWindow(Factory200(), settings::Describe(ReaderFamily::Fw200, Changed()),
                                QStringLiteral("In the reader"));
    QPointer<CompareWindow> guard(w);
    w->show();
    QCOMPARE(w->windowTitle(), QStringLiteral("Compare Settings"));
    QCOMPARE(w->lblSummary->text(), QStringLiteral("3 settings differ."));
    QCOMPARE(w->grdSettings->horizontalHeaderItem(2)->text(), QStringLiteral("In the program now"));
    QCOMPARE(w->grdSettings->horizontalHeaderItem(3)->text(), QStringLiteral("In the reader"));
    // Until Show All is ticked, only the differing settings are listed.
    QCOMPARE(w->grdSettings->rowCount(), 3);
    // In catalogue order, each with both values; the screen reader reads what the eye sees.
    const QStringList expected[] = {
        {"Msr Setting", "Language Settings", "US", "UK"},
        {"Msr Setting", "MSR Data Output Delay in ms", "0", "25"},
        {"Other bytes", "Byte 19", "0x00", "0x7F"},
    };
    for (int row = 0; row < 3; ++row) {
      QCOMPARE(Row(w->grdSettings, row), expected[row]);
      QCOMPARE(ReadRow(w->grdSettings, row), expected[row]);
      // The list of differences leaves its rows plain; bold marks appear only in the full list.
      QVERIFY(!Marked(w->grdSettings, row));
    }
    delete w;
  }

  void showAllMarksTheDifferences_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("keyboard") << "keyboard";
    QTest::newRow("screen reader") << "accessibility";
    QTest::newRow("mouse") << "click";
  }

  void showAllMarksTheDifferences() {
    QFETCH(QString, path);
    const Catalogue mine = Factory200();
    CompareWindow w(mine, settings::Describe(ReaderFamily::Fw200, Changed()),
                    QStringLiteral("In the reader"));
    // Delete-on-close is turned off because this window lives on the stack and must not be deleted
    // by Qt.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    auto toggle = [&] {
      if (path == "keyboard") {
        ToggleByKeyboard(w.chkShowAll);
      } else if (path == "accessibility") {
        ToggleByAccessibility(w.chkShowAll);
      } else {
        w.chkShowAll->click();
      }
    };
    toggle();
    QVERIFY(w.chkShowAll->isChecked());
    QCOMPARE(w.grdSettings->rowCount(), int(mine.size()));
    int marked = 0;
    for (int row = 0; row < w.grdSettings->rowCount(); ++row) {
      // A row differs when its value columns, 2 and 3, hold different text.
      const bool differs = Row(w.grdSettings, row)[2] != Row(w.grdSettings, row)[3];
      QCOMPARE(Marked(w.grdSettings, row), differs);
      const QString spoken = w.grdSettings->item(row, 1)->data(Qt::AccessibleTextRole).toString();
      QCOMPARE(spoken.endsWith(QStringLiteral("(differs)")), differs);
      marked += differs ? 1 : 0;
    }
    // Three marked rows in the full list match the three changes made by Changed().
    QCOMPARE(marked, 3);
    QCOMPARE(w.lblSummary->text(), QStringLiteral("3 settings differ."));
    toggle();
    // Unticking returns to the three differing rows.
    QCOMPARE(w.grdSettings->rowCount(), 3);
  }

  void identicalConfigurationsSaySo() {
    CompareWindow w(Factory200(), Factory200(), QStringLiteral("In default.DAT"));
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    // Equal catalogues give zero differences and an empty table, until Show All lists every
    // setting unmarked.
    QCOMPARE(w.DifferenceCount(), 0);
    QCOMPARE(w.lblSummary->text(), QStringLiteral("The settings are identical."));
    QCOMPARE(w.grdSettings->rowCount(), 0);
    ToggleByAccessibility(w.chkShowAll);
    QCOMPARE(w.grdSettings->rowCount(), int(Factory200().size()));
    for (int row = 0; row < w.grdSettings->rowCount(); ++row) {
      QVERIFY(!Marked(w.grdSettings, row));
    }
  }

  void closesFromTheKeyboard() {
    QPointer<CompareWindow> w = new CompareWindow(Factory200(), Factory200(), QString());
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, Qt::Key_Escape);
    // Escape closes the window; it may still exist until the posted DeferredDelete events are
    // sent, after which the guard is null.
    QVERIFY(!w || !w->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w.isNull());
  }

  void aFileColumnNamesTheFileWithoutItsFolder() {
    // Only the last part of the path is kept, after "In ".
    QCOMPARE(FileColumn("/home/till/standard.DAT"), QStringLiteral("In standard.DAT"));
  }

  void printsTheSheetAsPdf() {
    TempFolder folder;
    const QString pdf = QString::fromStdString(folder.File("sheet.pdf"));
    ScriptedDialogs dialogs;
    const std::string html = settings::SheetHtml(Factory200(), {"VR68 MSR FW   2.00", "today"});
    // The callback sets the printer to PDF output into the temp folder and returns true to go
    // ahead.
    PrintSettings(html, dialogs, nullptr, [&](QPrinter &printer, QWidget *) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      return true;
    });
    // A print that succeeds shows no message.
    QVERIFY(dialogs.boxes.empty());
    // A whole PDF document: its header, and its end marker after the pages.
    const QByteArray content = FileContent(pdf);
    QVERIFY(content.startsWith("%PDF-"));
    QVERIFY(content.trimmed().endsWith("%%EOF"));
    QVERIFY(content.contains("/Type /Page"));
  }

  void aCancelledOrFailedPrintSaysSo() {
    TempFolder folder;
    ScriptedDialogs dialogs;
    const std::string html = settings::SheetHtml(Factory200(), {"", "today"});
    // A callback that returns false is a cancel: nothing is printed and no message appears.
    PrintSettings(html, dialogs, nullptr, [](QPrinter &, QWidget *) { return false; });
    QVERIFY(dialogs.boxes.empty());

    // The folder "no folder" is never created, so the PDF cannot be opened for writing.
    const QString unwritable = QString::fromStdString(folder.File("no folder/sheet.pdf"));
    PrintSettings(html, dialogs, nullptr, [&](QPrinter &printer, QWidget *) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(unwritable);
      return true;
    });
    // The failure gives exactly one message naming the file in quotes, and no partial file is left
    // behind.
    QCOMPARE(dialogs.Texts(), std::vector<std::string>{"The settings could not be printed to the "
                                                       "file \"" +
                                                       unwritable.toStdString() + "\"."});
    QVERIFY(!QFile::exists(unwritable));
  }
};

QTEST_MAIN(CompareWindowTest)
#include "compare_window_test.moc"
