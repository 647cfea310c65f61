/*
 * Implements the Qt clock and form timer. Turn runs pending Qt events and, for a nonzero bound,
 * blocks in processEvents until some event arrives. On Linux that wake-up is a timerfd armed at an
 * absolute monotonic time; elsewhere, or when the timerfd could not be made, it is the single-shot
 * bound_ timer. The timerfd's notifier only disarms and drains the descriptor, because its
 * activation is itself the event that ends the wait. TickCount and ArmTickWake read the same
 * steady clock, so the armed moment matches the tick count. QtTimer restarts its QTimer whenever
 * its interval or enabled state changes.
 */
#include "platform/qt/qt_clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>

#ifdef __linux__
#include <sys/timerfd.h>
#include <unistd.h>
#endif

namespace vane {

namespace {

std::chrono::nanoseconds SteadyNow() {
  return std::chrono::steady_clock::now().time_since_epoch();
}

}  // namespace

QtClock::QtClock() {
  bound_.setSingleShot(true);
  bound_.setTimerType(Qt::PreciseTimer);
#ifdef __linux__
  // steady_clock is CLOCK_MONOTONIC, so tick boundaries can be armed as absolute times.
  tickFd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (tickFd_ >= 0) {
    tickWake_ = std::make_unique<QSocketNotifier>(tickFd_, QSocketNotifier::Read);
    QObject::connect(tickWake_.get(), &QSocketNotifier::activated, [this] { DisarmTickWake(); });
  }
#endif
}

QtClock::~QtClock() {
  tickWake_.reset();
#ifdef __linux__
  if (tickFd_ >= 0) {
    close(tickFd_);
  }
#endif
}

bool QtClock::ArmTickWake(uint32_t boundMs) {
#ifdef __linux__
  if (tickFd_ < 0) {
    return false;
  }
  using std::chrono::milliseconds;
  using std::chrono::nanoseconds;
  // Truncating now to whole milliseconds before adding the bound aims at a tick boundary: now
  // 1234.7 ms with bound 10 gives 1244, the instant TickCount first reads 1244.
  const auto due = std::chrono::duration_cast<milliseconds>(SteadyNow()) + milliseconds(boundMs);
  const auto dueNs = std::chrono::duration_cast<nanoseconds>(due).count();
  itimerspec spec{};
  spec.it_value.tv_sec = static_cast<time_t>(dueNs / 1'000'000'000);
  spec.it_value.tv_nsec = static_cast<long>(dueNs % 1'000'000'000);
  // it_interval stays zero, so the timerfd expires once and does not repeat.
  return timerfd_settime(tickFd_, TFD_TIMER_ABSTIME, &spec, nullptr) == 0;
#else
  (void)boundMs;
  return false;
#endif
}

void QtClock::DisarmTickWake() {
#ifdef __linux__
  itimerspec off{};
  // Disarming first keeps a pending expiry from re-arming readiness. The read then clears any
  // expiration count so the notifier stops firing; on an empty non-blocking descriptor it just
  // fails, which is ignored.
  timerfd_settime(tickFd_, 0, &off, nullptr);
  uint64_t expirations = 0;
  ssize_t got = read(tickFd_, &expirations, sizeof expirations);
  (void)got;
#endif
}

uint32_t QtClock::TickCount() {
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(SteadyNow()).count());
}

void QtClock::Turn(uint32_t boundMs) {
  // The bound timer is itself an event: if nothing else arrives, its expiry ends the wait.
  // A bound of 0 still lets everything pending run, it just never sleeps.
  if (boundMs > 0) {
    if (ArmTickWake(boundMs)) {
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
      DisarmTickWake();
      return;
    }
    bound_.start(static_cast<int>(boundMs));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    // Stopping an unexpired bound keeps it from waking a later turn early.
    bound_.stop();
  } else {
    // Without WaitForMoreEvents this returns as soon as the queued events have run.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

std::unique_ptr<Timer> QtClock::CreateTimer() {
  return std::make_unique<QtTimer>();
}

void QtClock::Post(uint32_t delayMs, std::function<void()> work) {
  // context_ is the receiver, so the queued call is tied to this clock's lifetime.
  QTimer::singleShot(static_cast<int>(delayMs), Qt::PreciseTimer, &context_, std::move(work));
}

QtTimer::QtTimer() {
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Fire(); });
}

void QtTimer::SetInterval(uint32_t ms) {
  interval_ = ms;
  Apply();
}

void QtTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Apply();
}

void QtTimer::Apply() {
  if (enabled_ && interval_ > 0) {
    // start restarts the countdown from now, so changing the interval of a running timer also
    // resets its phase.
    timer_.start(static_cast<int>(interval_));
  } else {
    timer_.stop();
  }
}

}  // namespace vane
