#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QtTest>

#include "magvane/channel/transaction.h"
#include "magvane/commands/device_commands.h"
#include "platform/qt/qt_keyboard_hook.h"
#include "platform/virtual_clock.h"
#include "virtualreader/virtual_reader.h"

using namespace vane;
using namespace vane::magvane;

namespace {

// The program's focused window; counts the keys that get past the hook.
class CountingEdit : public QLineEdit {
 public:
  int keys = 0;

 protected:
  void keyPressEvent(QKeyEvent *e) override {
    ++keys;
    QLineEdit::keyPressEvent(e);
  }
  void keyReleaseEvent(QKeyEvent *e) override {
    ++keys;
    QLineEdit::keyReleaseEvent(e);
  }
};

}  // namespace

// The reader's replies travel as real Qt key events: posted to the focused window, caught by
// the application event filter, decoded by the transaction engine. Virtual time drives the
// Qt event loop one turn at a time, so nothing waits on a real clock.
class QtHookTransactionTest : public QObject {
  Q_OBJECT

 private slots:
  void repliesArriveAsQtKeyEvents_data() {
    QTest::addColumn<bool>("numLock");
    QTest::newRow("Num Lock on") << true;
    QTest::newRow("Num Lock off") << false;
  }

  void repliesArriveAsQtKeyEvents() {
    QFETCH(bool, numLock);
    VirtualClock clock;
    clock.OnTurn([] { QCoreApplication::processEvents(); });
    QtKeyboardHook hook;
    QtKeySink sink;
    VirtualReader reader(clock, sink, FactoryReaderState("2.00"));
    reader.SetNumLock(numLock);
    TransactionEngine engine(reader, hook, clock);
    engine.WriteDelayMs = 50;

    CountingEdit window;
    window.show();
    window.activateWindow();
    window.setFocus();
    QCoreApplication::processEvents();

    QVERIFY(DetectDevice(engine));
    QCOMPARE(ReadFirmwareVersion(engine), reader.State().version);
    QVERIFY(ReadConfigBlock(engine, 128));
    for (int i = 0; i < 128; ++i) {
      QCOMPARE(int(engine.ReplyBytes[i]), int(reader.State().memory[128 + i]));
    }
    QCOMPARE(window.keys, 0);  // every reply key was kept from the window
    QVERIFY(!hook.Installed());
    QCOMPARE(sink.Dropped(), 0);

    // Outside a transaction a key goes to the window as usual.
    sink.Type({0x1E, 'A', false});
    QCoreApplication::processEvents();
    QCOMPARE(window.keys, 1);
  }
};

QTEST_MAIN(QtHookTransactionTest)
#include "qt_hook_transaction_test.moc"
