/*
 * Qt tests of the dialogs both programs share: the preamble/postamble input dialog in its eepvane
 * character, eepvane scan-code and magvane forms, the waiting dialog and the about box. Each test
 * builds one dialog directly and drives it with QTest key and mouse events or plain calls. It then
 * checks captions, control texts and fonts, and the Outcome the dialog reports after it closes.
 * Controls are reached by object name through Child, so the object names are part of what is
 * tested. The about box runs over ScriptedDialogs and FakeSystem, so message boxes are recorded
 * and program starts are captured instead of shown or performed.
 */
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include "common/ui/about_dialog.h"
#include "common/ui/prepost_dialog.h"
#include "common/ui/waiting_dialog.h"
#include "platform/qt/latin1.h"
#include "support/fake_system.h"
#include "support/scripted_dialogs.h"
#include "support/support.h"

using namespace vane;

namespace {

// Looks up a descendant of w by object name and type. A control with the right name but another
// type counts as missing. qFatal stops the whole run instead of returning null, because every
// caller dereferences the result at once.
template <typename T>
T *Child(QWidget &w, const char *name) {
  T *c = w.findChild<T *>(QString::fromLatin1(name));
  if (c == nullptr) {
    qFatal("no control %s", name);
  }
  return c;
}

// Needs exactly one item with this exact text; QVERIFY returns only from this helper, so a missing
// entry marks the test failed. Clicks go to the viewport at the centre of the item's visual
// rectangle, because a list widget takes its mouse events on its viewport and in its coordinates.
// A single click comes first, as a person's would.
void DoubleClickEntry(QListWidget *list, const QString &text) {
  const auto items = list->findItems(text, Qt::MatchExactly);
  QVERIFY(items.size() == 1);
  const QRect r = list->visualItemRect(items[0]);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

}  // namespace

class SharedDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // The list holds 28 tokens, from {BACKSPACE} to {CTRL-Z}. Double-clicking {TAB} appends it to
  // the preset "AB". Return in the text box accepts and hides the dialog, so the outcome is
  // "AB{TAB}" and not cancelled.
  void eepvaneCharacterInputAppendsATokenAndEnterReturnsIt() {
    PrePostDialog dialog(EepvanePrePost("AB", false, "Please enter less than 8 characters"));
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Preamble Postamble characters input"));
    QCOMPARE(Child<QLineEdit>(dialog, "txtPrePost")->text(), QStringLiteral("AB"));
    QCOMPARE(Child<QLabel>(dialog, "Labeldes")->text(),
             QStringLiteral("Please enter less than 8 characters"));
    auto *list = Child<QListWidget>(dialog, "lstPrePost");
    QCOMPARE(list->count(), 28);
    QCOMPARE(list->item(0)->text(), QStringLiteral("{BACKSPACE}"));
    QCOMPARE(list->item(27)->text(), QStringLiteral("{CTRL-Z}"));
    DoubleClickEntry(list, QStringLiteral("{TAB}"));
    auto *text = Child<QLineEdit>(dialog, "txtPrePost");
    text->setFocus();
    QTest::keyClick(text, Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.Outcome().cancelled, false);
    QCOMPARE(FromLatin1(dialog.Outcome().text), QStringLiteral("AB{TAB}"));
  }

  // In scan-code mode the list has only two lines, and their trailing spaces count. Entries are
  // appended in the order they are double-clicked, not list order: "<62><E2> " then "Example "
  // gives their concatenation. Accepting here goes through the OK button.
  void eepvaneScanCodeInputListsTheTwoLinesAndAppendsThemAsListed() {
    PrePostDialog dialog(EepvanePrePost("", true, "Please enter less than 6 scan codes"));
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Preamble Postamble scan code input"));
    QCOMPARE(Child<QLabel>(dialog, "lblPrePost")->text(),
             QStringLiteral("Please input Preamble / Postamble scan code."));
    auto *list = Child<QListWidget>(dialog, "lstPrePost");
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Example "));
    QCOMPARE(list->item(1)->text(), QStringLiteral("<62><E2> "));
    DoubleClickEntry(list, QStringLiteral("<62><E2> "));
    DoubleClickEntry(list, QStringLiteral("Example "));
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
    QCOMPARE(FromLatin1(dialog.Outcome().text), QStringLiteral("<62><E2> Example "));
  }

  // The dialog is never shown; findChild works on hidden widgets. Magvane's form takes its prompt
  // and exactly the caller's tokens, three here. It has no Labeldes hint label at all, rather than
  // an empty one.
  void magvaneShowsTheCallersPromptAndTokensAndHasNoHint() {
    std::vector<std::string> tokens = {"{CR}", "{F1}", "{Ctrl a}"};
    PrePostDialog dialog(
        MagvanePrePost("x", "Please input preamble or postamble characters <= 8 Chrs", tokens));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Preamble / Postamble Characters input format"));
    QCOMPARE(Child<QLabel>(dialog, "lblPrePost")->text(),
             QStringLiteral("Please input preamble or postamble characters <= 8 Chrs"));
    QCOMPARE(Child<QListWidget>(dialog, "lstPrePost")->count(), 3);
    QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("Labeldes")) == nullptr);
  }

  // The dialog enforces no length: a text far over eight characters, brace token included, comes
  // back unchanged. Qt::Key_Enter (the keypad key) accepts like Return.
  void longTextComesBackAsTyped() {
    PrePostDialog dialog(EepvanePrePost("", false, ""));
    dialog.show();
    auto *text = Child<QLineEdit>(dialog, "txtPrePost");
    const QString typed = QStringLiteral("far more than eight characters {CTRL-A}");
    QTest::keyClicks(text, typed);
    QTest::keyClick(text, Qt::Key_Enter);
    QCOMPARE(FromLatin1(dialog.Outcome().text), typed);
  }

  // One row per way of closing without OK: the Cancel button, or close() as the close box does.
  void endingWithoutOkCancels_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel button") << QStringLiteral("cancel");
    QTest::newRow("close box") << QStringLiteral("close");
  }

  // Either way the typed "CD" is discarded. Cancelled is set, and the text is empty rather than
  // "ABCD" or the preset "AB".
  void endingWithoutOkCancels() {
    QFETCH(QString, how);
    PrePostDialog dialog(EepvanePrePost("AB", false, ""));
    dialog.show();
    QTest::keyClicks(Child<QLineEdit>(dialog, "txtPrePost"), QStringLiteral("CD"));
    if (how == QLatin1String("cancel")) {
      QTest::mouseClick(Child<QPushButton>(dialog, "cmdCancel"), Qt::LeftButton);
    } else {
      dialog.close();
    }
    QVERIFY(!dialog.isVisible());
    QVERIFY(dialog.Outcome().cancelled);
    QVERIFY(dialog.Outcome().text.empty());
  }

  // Return on the list and Escape on the dialog both leave it open. Neither button is marked
  // default, so a Return that accepts has to come from the text box's own handling.
  void onlyTheTextBoxAnswersEnterAndEscDoesNothing() {
    PrePostDialog dialog(EepvanePrePost("AB", false, ""));
    dialog.show();
    auto *list = Child<QListWidget>(dialog, "lstPrePost");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    QVERIFY(!Child<QPushButton>(dialog, "cmdOK")->isDefault());
    QVERIFY(!Child<QPushButton>(dialog, "cmdCancel")->isDefault());
  }

  // Magvane's line ends in five dots and eepvane's in seven. The row also decides whether Label3
  // exists.
  void waitingDialogTexts_data() {
    QTest::addColumn<bool>("magvane");
    QTest::addColumn<QString>("pleaseWait");
    QTest::newRow("magvane") << true << QStringLiteral("please wait .....");
    QTest::newRow("eepvane") << false << QStringLiteral("please wait .......");
  }

  void waitingDialogTexts() {
    QFETCH(bool, magvane);
    QFETCH(QString, pleaseWait);
    WaitingDialog dialog(magvane ? VaneProgram::Magvane : VaneProgram::Eepvane);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Waiting"));
    QCOMPARE(Child<QLabel>(dialog, "Label1")->text(), QStringLiteral("Processing,"));
    QCOMPARE(Child<QLabel>(dialog, "Label2")->text(), pleaseWait);
    QVERIFY(Child<QLabel>(dialog, "Label2")->font().italic());
    QCOMPARE(Child<QLabel>(dialog, "Label2")->font().family(), QStringLiteral("Times New Roman"));
    auto *noKeys = dialog.findChild<QLabel *>(QStringLiteral("Label3"));
    // Label3 must exist only for magvane; the text is checked only then, because noKeys is null
    // otherwise.
    QCOMPARE(noKeys != nullptr, magvane);
    if (magvane) {
      QCOMPARE(noKeys->text(), QStringLiteral("Please don't press any key"));
    }
    // The title bar offers no close button, and the next lines show Escape does not close the
    // dialog either.
    QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
  }

  // The bar stays hidden until SetProgress gives a length. A position past the maximum is held at
  // it: 300 of 267 shows 267. ClearProgress hides the bar again.
  void waitingDialogShowsProgressOnlyWhenTheLengthIsKnown() {
    WaitingDialog dialog(VaneProgram::Magvane);
    dialog.show();
    auto *bar = Child<QProgressBar>(dialog, "ProgressBar1");
    QVERIFY(!dialog.ProgressShown());
    dialog.SetProgress(10, 267);
    QVERIFY(dialog.ProgressShown());
    QCOMPARE(bar->maximum(), 267);
    QCOMPARE(bar->value(), 10);
    dialog.SetProgress(300, 267);
    QCOMPARE(bar->value(), 267);
    dialog.ClearProgress();
    QVERIFY(!dialog.ProgressShown());
  }

  void aboutBoxTextsAndSystemInformation() {
    ScriptedDialogs dialogs;
    test::TempFolder folder;
    FakeSystem system(folder.path());
    // Created with new and watched through QPointer, because cmdAboutEnd is expected to delete the
    // box later; the QPointer then reads null.
    QPointer<AboutDialog> about = new AboutDialog(dialogs, system);
    about->show();
    QCOMPARE(about->windowTitle(), QStringLiteral("About MSR"));
    QCOMPARE(Child<QLabel>(*about, "Label2")->text(), QStringLiteral("MSR setup program"));
    QCOMPARE(Child<QLabel>(*about, "Label3")->text(), QStringLiteral("Version 1.7G2"));
    QCOMPARE(Child<QLabel>(*about, "Label4")->text(), QStringLiteral("Win95/98/ME/XP/2000"));
    QCOMPARE(Child<QLabel>(*about, "Label6")->text(), QStringLiteral("Label6"));
    QCOMPARE(Child<QPushButton>(*about, "cmdSysInfo")->text(), QStringLiteral("System Info...."));
    about->SetFirmwareText("Firmware Version 1.7");
    QCOMPARE(Child<QLabel>(*about, "Label6")->text(), QStringLiteral("Firmware Version 1.7"));

    // With no registry entry for the tool, one OK box with the fixed text appears.
    QTest::mouseClick(Child<QPushButton>(*about, "cmdSysInfo"), Qt::LeftButton);
    QCOMPARE(dialogs.boxes.size(), size_t{1});
    QCOMPARE(FromLatin1(dialogs.boxes[0].text),
             QStringLiteral("System Information Is Unavailable At This Time"));
    QVERIFY(dialogs.boxes[0].title.empty());  // the program's name
    QVERIFY(dialogs.boxes[0].buttons == Buttons::Ok);
    // Where the registry names the tool, it starts and nothing is said.
    system.registry["SOFTWARE\\Microsoft\\Shared Tools\\MSINFO\\PATH"] = "C:\\msinfo32.exe";
    // The second click, with the registry path set, adds no box and starts that exact path once.
    QTest::mouseClick(Child<QPushButton>(*about, "cmdSysInfo"), Qt::LeftButton);
    QCOMPARE(dialogs.boxes.size(), size_t{1});
    QCOMPARE(system.started, std::vector<std::string>{"C:\\msinfo32.exe"});

    QTest::keyClick(about.data(), Qt::Key_Escape);
    QVERIFY(about->isVisible());
    QTest::mouseClick(Child<QPushButton>(*about, "cmdAboutEnd"), Qt::LeftButton);
    // Runs pending deleteLater requests now; without this the box would still exist and the
    // QPointer would not be null yet.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(about.isNull());
  }
};

// Generates main() to build the application and run each private slot as a test. The moc include
// below is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(SharedDialogsTest)
#include "shared_dialogs_test.moc"
