/*
 * Checks QtClock, the Qt-backed Clock, on the real event loop. It tests that a DelayMs pause
 * sleeps in a few turns, that Turn returns as soon as posted work is due, and that posted work
 * runs in posting order and never early. It also tests that work of a destroyed clock is dropped,
 * and that a timer ticks only while enabled and given an interval. CountingClock wraps the real
 * clock, forwards every call and counts only Turn, so a pause can be watched without changing its
 * timing.
 */
#include <QtTest>
#include <memory>
#include <string>

#include "common/delay.h"
#include "platform/qt/qt_clock.h"

using namespace vane;

namespace {

// Counts the turns a pause takes on the real clock.
class CountingClock : public Clock {
 public:
  explicit CountingClock(Clock &inner) : inner_(inner) {}
  uint32_t TickCount() override { return inner_.TickCount(); }
  // Only Turn is counted; TickCount, CreateTimer and Post pass straight through, so the wrapped
  // clock's timing stays as it is.
  void Turn(uint32_t boundMs) override {
    ++turns;
    inner_.Turn(boundMs);
  }
  std::unique_ptr<Timer> CreateTimer() override { return inner_.CreateTimer(); }
  void Post(uint32_t delayMs, std::function<void()> work) override {
    inner_.Post(delayMs, std::move(work));
  }
  int turns = 0;

 private:
  // Held by reference, so the wrapped clock must outlive this wrapper; in the test it is declared
  // first and therefore destroyed last.
  Clock &inner_;
};

}  // namespace

class QtClockTest : public QObject {
  Q_OBJECT

 private slots:
  void pauseSleepsInsteadOfSpinning() {
    QtClock clock;
    CountingClock counting(clock);
    const uint32_t start = clock.TickCount();
    DelayMs(counting, 100);
    // Unsigned subtraction still gives the right span if the tick counter wraps between the two
    // reads.
    const uint32_t took = clock.TickCount() - start;
    QVERIFY2(took >= 100, qPrintable(QString::number(took)));
    QVERIFY2(took < 400, qPrintable(QString::number(took)));
    // A spinning loop would take thousands of turns; a sleeping one a handful.
    QVERIFY2(counting.turns < 30, qPrintable(QString::number(counting.turns)));
  }

  void pendingWorkEndsTheTurnAtOnce() {
    QtClock clock;
    bool ran = false;
    clock.Post(0, [&] { ran = true; });
    const uint32_t start = clock.TickCount();
    // With work already due, a 10 s bound must return almost at once; the 2 s limit tells that
    // apart from waiting out the bound.
    clock.Turn(10000);
    QVERIFY(ran);
    QVERIFY(clock.TickCount() - start < 2000);
  }

  void postedWorkRunsInOrderAndNotBeforeItsTime() {
    QtClock clock;
    std::string order;
    clock.Post(0, [&] { order += 'a'; });
    clock.Post(0, [&] { order += 'b'; });
    clock.Post(60000, [&] { order += 'z'; });
    // Turn(0) runs only what is due now, so the 60 s item stays queued and never appends z.
    clock.Turn(0);
    QCOMPARE(QString::fromStdString(order), QStringLiteral("ab"));
  }

  void workOfAClockThatIsGoneNeverRuns() {
    bool ran = false;
    {
      QtClock clock;
      clock.Post(0, [&] { ran = true; });
    }
    // Events are pumped after the clock is gone, so any work it left in Qt's queue would get its
    // chance to run.
    QCoreApplication::processEvents();
    QVERIFY(!ran);
  }

  void timerTicksWhileTheLoopTurnsAndStopsWhenDisabled() {
    QtClock clock;
    auto timer = clock.CreateTimer();
    int ticks = 0;
    timer->OnTick([&] { ++ticks; });
    timer->SetInterval(10);
    timer->SetEnabled(true);
    const uint32_t start = clock.TickCount();
    // Up to 3 s of 50 ms turns is ample for a 10 ms timer; the loop ends as soon as three ticks
    // are seen.
    while (ticks < 3 && clock.TickCount() - start < 3000) {
      clock.Turn(50);
    }
    QCOMPARE(ticks, 3);
    timer->SetEnabled(false);
    // 40 ms covers four intervals, so a timer still running after SetEnabled(false) would raise
    // the count.
    DelayMs(clock, 40);
    QCOMPARE(ticks, 3);
  }

  void timerWithoutIntervalNeverTicks() {
    QtClock clock;
    auto timer = clock.CreateTimer();
    int ticks = 0;
    timer->OnTick([&] { ++ticks; });
    timer->SetEnabled(true);
    DelayMs(clock, 40);
    QCOMPARE(ticks, 0);
    // Enabled stays true: the missing interval stops the ticks, not the enabled state.
    QVERIFY(timer->Enabled());
  }
};

QTEST_MAIN(QtClockTest)
#include "qt_clock_test.moc"
