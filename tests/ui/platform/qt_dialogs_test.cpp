#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "platform/qt/qt_dialogs.h"

using namespace vane;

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
    Answer got = dialogs.MessageBox("Caf\xE9", title.toStdString(), Icon::Error,
                                    static_cast<Buttons>(buttons));
    QCOMPARE(int(got), answer);
    QCOMPARE(seenTitle, shownTitle);
    QCOMPARE(seenText, QStringLiteral("Caf\u00E9"));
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
};

QTEST_MAIN(QtDialogsTest)
#include "qt_dialogs_test.moc"
