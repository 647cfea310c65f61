#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "platform/qt/qt_dialogs.h"
#include "support/support.h"

using namespace vane;

namespace {

// A file name as Qt spells it ("/" separators), so that names the system spells with "\\"
// (Windows) compare equal to the same names built with "/".
QString SameFile(const std::string &name) {
  return QDir::cleanPath(QFile::decodeName(name.c_str()));
}

// The separator the system does not use, which a name handed to the program must not carry.
QChar ForeignSeparator() {
  return QDir::separator() == QLatin1Char('/') ? QLatin1Char('\\') : QLatin1Char('/');
}

}  // namespace

class QtDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void fileFiltersBecomeQtNameFilters_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("expected");
    QTest::newRow("dat") << "*.DAT | *.DAT"
                         << "*.DAT (*.DAT)";
    QTest::newRow("all") << "*.* | *.*"
                         << "*.* (*.*)";
    QTest::newRow("pairs") << "Settings|*.dat;*.bin|All files|*.*"
                           << "Settings (*.dat *.bin);;All files (*.*)";
    QTest::newRow("lone pattern") << "*.txt"
                                  << "*.txt (*.txt)";
    QTest::newRow("empty") << ""
                           << "";
  }

  void fileFiltersBecomeQtNameFilters() {
    QFETCH(QString, given);
    QFETCH(QString, expected);
    QCOMPARE(QtDialogs::QtNameFilters(given.toStdString()), expected);
  }

  void messageBoxTitleIconAndAnswer_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("click");
    QTest::addColumn<QString>("shownTitle");
    QTest::addColumn<int>("answer");
    QTest::newRow("untitled box carries the program's name")
        << "" << int(Buttons::Ok) << int(QMessageBox::Ok) << "Eepvane" << int(Answer::Ok);
    QTest::newRow("titled error") << "Error" << int(Buttons::Ok) << int(QMessageBox::Ok) << "Error"
                                  << int(Answer::Ok);
    QTest::newRow("no") << "" << int(Buttons::YesNo) << int(QMessageBox::No) << "Eepvane"
                        << int(Answer::No);
    QTest::newRow("cancel") << "Message" << int(Buttons::YesNoCancel) << int(QMessageBox::Cancel)
                            << "Message" << int(Answer::Cancel);
  }

  void messageBoxTitleIconAndAnswer() {
    QFETCH(QString, title);
    QFETCH(int, buttons);
    QFETCH(int, click);
    QFETCH(QString, shownTitle);
    QFETCH(int, answer);
    QtDialogs dialogs("Eepvane");
    QString seenTitle;
    QString seenText;
    // The box is modal: answer it from the loop it runs.
    QTimer::singleShot(0, [&] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      QVERIFY(box != nullptr);
      seenTitle = box->windowTitle();
      seenText = box->text();
      box->button(static_cast<QMessageBox::StandardButton>(click))->click();
    });
    // A message names files as the file system spells them.
    Answer got = dialogs.MessageBox("/tmp/jos\xC3\xA9/\xCE\xA9mega.dat", title.toStdString(),
                                    Icon::Error, static_cast<Buttons>(buttons));
    QCOMPARE(int(got), answer);
    QCOMPARE(seenTitle, shownTitle);
    QCOMPARE(seenText, QStringLiteral("/tmp/jos\u00E9/\u03A9mega.dat"));
  }

  // Both programs' Open and Save come through here: the folder they start in and the name the
  // person picks stay the file system's bytes, whatever the characters.
  void fileNamesKeepTheirCharacters_data() {
    QTest::addColumn<bool>("save");
    QTest::newRow("open") << false;
    QTest::newRow("save") << true;
  }

  void fileNamesKeepTheirCharacters() {
    QFETCH(bool, save);
    vane::test::TempFolder temp;
    const std::string folder = temp.File("jos\xC3\xA9");
    const std::string name = folder + "/\xCE\xA9mega.dat";
    QVERIFY(QDir().mkpath(QFile::decodeName(folder.c_str())));
    if (!save) {
      vane::test::WriteWholeFile(name, "x");
    }

    QtDialogs dialogs("Magvane");
    QString shownFolder;
    QTimer::singleShot(0, [&] {
      auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      shownFolder = dialog->directory().absolutePath();
      dialog->selectFile(QStringLiteral("\u03A9mega.dat"));
      QMetaObject::invokeMethod(dialog, "accept");
    });
    FileDialogSpec spec;
    spec.initialFolder = folder;
    spec.filter = "*.DAT | *.DAT";
    const std::string chosen = save ? dialogs.SaveFileName(spec) : dialogs.OpenFileName(spec);
    QCOMPARE(shownFolder, SameFile(folder));
    QCOMPARE(SameFile(chosen), SameFile(name));
    QVERIFY(!QFile::decodeName(chosen.c_str()).contains(ForeignSeparator()));
  }

  // Picking an existing file in the save dialog asks nothing there: the program asks its own
  // question afterwards.
  void saveOverAnExistingFileAsksNoQuestionOfItsOwn_data() {
    QTest::addColumn<bool>("save");
    QTest::newRow("save") << true;
    QTest::newRow("open") << false;
  }

  void saveOverAnExistingFileAsksNoQuestionOfItsOwn() {
    QFETCH(bool, save);
    vane::test::TempFolder temp;
    vane::test::WriteWholeFile(temp.File("old.dat"), "x");
    QtDialogs dialogs("Magvane");
    QFileDialog::Options options;
    bool asked = false;
    QTimer::singleShot(0, [&] {
      auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      options = dialog->options();
      dialog->selectFile(QStringLiteral("old.dat"));
      // A question of the dialog's own would run modal inside accept(): note it and say Yes.
      QTimer::singleShot(0, dialog, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
          asked = true;
          box->button(QMessageBox::Yes)->click();
        }
      });
      QMetaObject::invokeMethod(dialog, "accept");
    });
    FileDialogSpec spec;
    spec.initialFolder = temp.path();
    const std::string chosen = save ? dialogs.SaveFileName(spec) : dialogs.OpenFileName(spec);
    QCOMPARE(SameFile(chosen), SameFile(temp.File("old.dat")));
    QCOMPARE(bool(options & QFileDialog::DontConfirmOverwrite), save);
    QVERIFY(!asked);
  }

  void aQuestionThatCannotBeUndoneHasNoPreset() {
    QtDialogs dialogs("Magvane");
    QTimer::singleShot(0, [] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      QVERIFY(box != nullptr);
      QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
      QTest::keyClick(box, Qt::Key_Return);
    });
    QCOMPARE(int(dialogs.MessageBox("Program?", "", Icon::Question, Buttons::YesNoDefaultNo)),
             int(Answer::No));
  }

  void inputBoxCancelIsNoAnswer() {
    QtDialogs dialogs("Magvane");
    QTimer::singleShot(0, [] {
      QWidget *w = QApplication::activeModalWidget();
      QVERIFY(w != nullptr);
      QCOMPARE(w->windowTitle(), QStringLiteral("Magvane"));
      QMetaObject::invokeMethod(w, "reject");
    });
    QVERIFY(!dialogs.InputBox("Value?", "", "5").has_value());
  }

  // A window that deletes itself on close (compare, history, swipe) is the active one when a
  // box opens; it closes while the box waits, as a screen reader's close action does it. The
  // box belongs to the main window, so it stays up and answers; nothing is freed twice.
  void aBoxOutlivesTheActiveWindowDeletingItself_data() {
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"message", "question", "input", "open", "save"}) {
      QTest::newRow(kind) << QString::fromLatin1(kind);
    }
  }

  void aBoxOutlivesTheActiveWindowDeletingItself() {
    QFETCH(QString, kind);
    QWidget mainWindow;
    mainWindow.show();
    QtDialogs::SetOwner(&mainWindow);
    QPointer<QWidget> closing = new QWidget;
    closing->setAttribute(Qt::WA_DeleteOnClose);
    closing->show();
    QApplication::setActiveWindow(closing);
    QCOMPARE(QApplication::activeWindow(), closing.data());

    QtDialogs dialogs("Magvane");
    QPointer<QWidget> box;
    bool deletedUnderTheBox = false;
    QTimer::singleShot(0, [&] {
      box = QApplication::activeModalWidget();
      QVERIFY(box != nullptr);
      QCOMPARE(box->parentWidget(), &mainWindow);
      closing->close();  // its deletion is now pending, and runs in the box's event loop
      QTimer::singleShot(0, [&] {
        deletedUnderTheBox = closing.isNull();
        QVERIFY(!box.isNull());
        QMetaObject::invokeMethod(box, "reject");
      });
    });
    if (kind == "message") {
      QCOMPARE(int(dialogs.MessageBox("Saved.", "", Icon::Information, Buttons::Ok)),
               int(Answer::Ok));
    } else if (kind == "question") {
      QCOMPARE(int(dialogs.MessageBox("Program?", "", Icon::Question, Buttons::YesNoDefaultNo)),
               int(Answer::No));
    } else if (kind == "input") {
      QVERIFY(!dialogs.InputBox("Value?", "", "5").has_value());
    } else {
      FileDialogSpec spec;
      QCOMPARE(kind == "save" ? dialogs.SaveFileName(spec) : dialogs.OpenFileName(spec), "");
    }
    QVERIFY(deletedUnderTheBox);
    QVERIFY2(box.isNull(), "the box is gone once it answered");
    QtDialogs::SetOwner(nullptr);
  }

  void aBoxWhoseOwnerGoesEndsAsIfClosed() {
    QPointer<QWidget> owner = new QWidget;
    owner->show();
    QtDialogs::SetOwner(owner);
    QtDialogs dialogs("Magvane");
    QTimer::singleShot(0, [&] {
      QVERIFY(QApplication::activeModalWidget() != nullptr);
      delete owner.data();
    });
    QCOMPARE(int(dialogs.MessageBox("Program?", "", Icon::Question, Buttons::YesNoDefaultNo)),
             int(Answer::No));
    QCOMPARE(QtDialogs::Owner(), nullptr);
    QTimer::singleShot(0, [] {
      QWidget *w = QApplication::activeModalWidget();
      QVERIFY(w != nullptr);
      QCOMPARE(w->parentWidget(), nullptr);
      QMetaObject::invokeMethod(w, "reject");
    });
    QVERIFY(!dialogs.InputBox("Value?", "", "5").has_value());
  }
};

QTEST_MAIN(QtDialogsTest)
#include "qt_dialogs_test.moc"
