/*
 * Drives QtKeyboardHook with keys typed through QtKeySink as a scan code, a virtual key and a
 * release flag. Most tests install a recorder that stores each call's code, wParam and lParam and
 * returns answer_. With 1 the key is swallowed; with 0 it is passed on to the focused widget. The
 * tests check that a key with no window is counted as dropped, and that each key reaches the hook
 * once however deep the focused widget sits. They also check that a swallowed key reaches neither
 * an editor nor a shortcut, and that a second hook is refused while one is in place. cleanup
 * removes the hook and restores answer_ after every test.
 */
#include <QAction>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>
#include <vector>

#include "platform/qt/key_map.h"
#include "platform/qt/qt_keyboard_hook.h"

using namespace vane;

namespace {

// One recorded call of the hook procedure, with its three arguments in the order received.
struct HookCall {
  int32_t code;
  uint32_t wParam;
  uint32_t lParam;
};

// A child that takes the focus but leaves every key to its parent, so a key passes the
// application filter once per widget on its way up.
class PassingChild : public QWidget {
 public:
  explicit PassingChild(QWidget *parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
};

// Sends posted events and then runs a round of the loop, so the events Type produced are handled
// before the test checks the recorder.
void Deliver() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

}  // namespace

class QtHookTest : public QObject {
  Q_OBJECT

 private:
  QtKeyboardHook hook_;
  QtKeySink sink_;
  std::vector<HookCall> calls_;
  // The recorder reads this at each call, so a test can choose swallow (1, the default) or pass on
  // (0).
  int32_t answer_ = 1;

  void InstallRecorder() {
    calls_.clear();
    // calls_ is cleared first so each test sees only its own keys; Install fails while another
    // hook is in place.
    QVERIFY(hook_.Install([this](int32_t code, uint32_t w, uint32_t l) {
      calls_.push_back({code, w, l});
      return answer_;
    }));
  }

 private slots:
  // Runs after every test function and data row, so the next Install finds no hook left over.
  void cleanup() {
    hook_.Remove();
    answer_ = 1;
  }

  void keystrokeWithoutAnyWindowIsLost() {
    InstallRecorder();
    const int before = sink_.Dropped();
    // No window is shown, so the key has nowhere to go: Dropped rises by one and the procedure is
    // never called.
    sink_.Type({0x40, 0x75, true});
    Deliver();
    QCOMPARE(sink_.Dropped(), before + 1);
    QVERIFY(calls_.empty());
  }

  void typedKeyReachesTheHookAsTheKeyboardSentIt_data() {
    QTest::addColumn<int>("scan");
    QTest::addColumn<int>("vk");
    QTest::addColumn<bool>("release");
    // The sixteen reply keys with Num Lock on, the keypad's other face, and two ordinary presses.
    const int numLockOn[16] = {0x75, 0x76, 0x77, 0x78, 0x79, 0x90, 0x91, 0x67,
                               0x68, 0x69, 0x6D, 0x64, 0x65, 0x66, 0x6B, 0x61};
    // Row n pairs scan code 0x40 + n with the n-th table entry, each sent as a release.
    for (int n = 0; n < 16; ++n) {
      QTest::addRow("nibble %d", n) << 0x40 + n << numLockOn[n] << true;
    }
    const int numLockOff[][2] = {{0x47, 0x24}, {0x48, 0x26}, {0x49, 0x21}, {0x4B, 0x25},
                                 {0x4C, 0x0C}, {0x4D, 0x27}, {0x4F, 0x23}};
    // Each pair is a scan code and the virtual key expected with it, also sent as releases.
    for (const auto &k : numLockOff) {
      QTest::addRow("keypad scan %02x without Num Lock", k[0]) << k[0] << k[1] << true;
    }
    QTest::newRow("letter A pressed") << 0x1E << 0x41 << false;
    QTest::newRow("Enter pressed") << 0x1C << 0x0D << false;
  }

  void typedKeyReachesTheHookAsTheKeyboardSentIt() {
    QFETCH(int, scan);
    QFETCH(int, vk);
    QFETCH(bool, release);
    QWidget window;
    auto *edit = new QLineEdit(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    InstallRecorder();
    // The row's ints are narrowed to bytes for the sink; every value in the table fits in eight
    // bits.
    sink_.Type({static_cast<uint8_t>(scan), static_cast<uint8_t>(vk), release});
    Deliver();
    QCOMPARE(calls_.size(), size_t{1});
    QCOMPARE(calls_[0].code, kHookAction);
    // wParam must carry the virtual key unchanged, and lParam must equal what MakeKeyLParam builds
    // from the same scan code and release flag.
    QCOMPARE(calls_[0].wParam, static_cast<uint32_t>(vk));
    QCOMPARE(calls_[0].lParam, MakeKeyLParam(static_cast<uint8_t>(scan), release));
    // The recorder returned 1, so the key never reaches the line edit.
    QVERIFY(edit->text().isEmpty());
  }

  void onlyAKeyTheProcedureSwallowsIsKeptFromTheWindow_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("typed");
    QTest::newRow("swallowed") << 1 << QString();
    QTest::newRow("passed on") << 0 << QStringLiteral("a");
  }

  void onlyAKeyTheProcedureSwallowsIsKeptFromTheWindow() {
    QFETCH(int, answer);
    QFETCH(QString, typed);
    QWidget window;
    auto *edit = new QLineEdit(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    answer_ = answer;
    InstallRecorder();
    // A press and its release make two calls either way; only the answer decides whether the edit
    // sees the letter.
    sink_.Type({0x1E, 0x41, false});
    sink_.Type({0x1E, 0x41, true});
    Deliver();
    QCOMPARE(edit->text(), typed);
    QCOMPARE(calls_.size(), size_t{2});
  }

  void eachKeyCountsOnceOnItsWayUpTheParents() {
    QWidget window;
    auto *middle = new QWidget(&window);
    // A plain middle widget between child and window gives the key two parents to climb through,
    // where it meets the application filter again each time.
    auto *child = new PassingChild(middle);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    child->setFocus();
    answer_ = 0;  // let them travel
    InstallRecorder();
    // Byte 0x00: two equal releases in a row are two keys, not one.
    sink_.Type({0x40, 0x75, true});
    sink_.Type({0x40, 0x75, true});
    sink_.Type({0x1E, 0x41, false});
    Deliver();
    // Three keys typed, three calls: the climb through parents does not multiply a key, and two
    // equal releases in a row are not merged.
    QCOMPARE(calls_.size(), size_t{3});
  }

  void visibleWindowWithoutFocusStillGetsTheKeys() {
    QWidget window;
    // No widget holds the focus here, yet a shown window is enough for the key to reach the hook.
    window.setFocusPolicy(Qt::NoFocus);
    window.show();
    QCoreApplication::processEvents();
    InstallRecorder();
    sink_.Type({0x41, 0x76, true});
    Deliver();
    QCOMPARE(calls_.size(), size_t{1});
    QCOMPARE(calls_[0].wParam, 0x76u);
  }

  void noShortcutFiresForAKeyTheHookTakes_data() {
    QTest::addColumn<bool>("hooked");
    QTest::newRow("hooked") << true;
    QTest::newRow("not hooked") << false;
  }

  void noShortcutFiresForAKeyTheHookTakes() {
    QFETCH(bool, hooked);
    QWidget window;
    auto *edit = new QLineEdit(&window);
    auto *action = new QAction(&window);
    action->setShortcut(QKeySequence(Qt::Key_F6));
    window.addAction(action);
    int triggered = 0;
    connect(action, &QAction::triggered, [&] { ++triggered; });
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    if (hooked) {
      InstallRecorder();
    }
    sink_.Type({0x40, 0x75, false});
    Deliver();
    // Unhooked, the typed key fires the window's shortcut once; hooked, the recorder swallows it
    // and the shortcut never fires.
    QCOMPARE(triggered, hooked ? 0 : 1);
    if (hooked) {
      QCOMPARE(calls_.size(), size_t{1});
      QCOMPARE(calls_[0].lParam, MakeKeyLParam(0x40, false));
    }
  }

  void removedHookSeesNothingAndOnlyOneHookAtATime() {
    QWidget window;
    window.show();
    QCoreApplication::processEvents();
    InstallRecorder();
    // A second Install is refused while the recorder is in place, and the recorder stays
    // installed.
    QVERIFY(!hook_.Install([](int32_t, uint32_t, uint32_t) { return 0; }));
    hook_.Remove();
    QVERIFY(!hook_.Installed());
    sink_.Type({0x40, 0x75, true});
    Deliver();
    QVERIFY(calls_.empty());
  }

  void procedureMayRemoveItsOwnHook() {
    QWidget window;
    window.show();
    QCoreApplication::processEvents();
    int seen = 0;
    QVERIFY(hook_.Install([&](int32_t, uint32_t, uint32_t) {
      ++seen;
      // Removing the hook from inside its own procedure must be harmless; the second key then
      // finds no hook, so seen stays 1.
      hook_.Remove();
      return 1;
    }));
    sink_.Type({0x40, 0x75, true});
    sink_.Type({0x41, 0x76, true});
    Deliver();
    QCOMPARE(seen, 1);
  }

  void unknownKeysHaveNoVirtualKeyCode() {
    // The bool picks the keypad or the main-keyboard code, so Key_5 and Key_Minus each give two
    // codes, while Key_unknown gives 0.
    QCOMPARE(VirtualKeyFromQt(Qt::Key_unknown, false), uint8_t{0});
    QCOMPARE(VirtualKeyFromQt(Qt::Key_Home, true), uint8_t{0x24});
    QCOMPARE(VirtualKeyFromQt(Qt::Key_5, true), uint8_t{0x65});
    QCOMPARE(VirtualKeyFromQt(Qt::Key_5, false), uint8_t{0x35});
    QCOMPARE(VirtualKeyFromQt(Qt::Key_Minus, true), uint8_t{0x6D});
    QCOMPARE(VirtualKeyFromQt(Qt::Key_Minus, false), uint8_t{0xBD});
  }
};

QTEST_MAIN(QtHookTest)
#include "qt_hook_test.moc"
