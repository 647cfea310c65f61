#include "platform/qt/qt_clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>

namespace vane {

QtClock::QtClock() {
  bound_.setSingleShot(true);
  bound_.setTimerType(Qt::PreciseTimer);
}

QtClock::~QtClock() = default;

uint32_t QtClock::TickCount() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<uint32_t>(ms.count());
}

void QtClock::Turn(uint32_t boundMs) {
  // The bound timer is itself an event: if nothing else arrives, its expiry ends the wait.
  // A bound of 0 still lets everything pending run, it just never sleeps.
  if (boundMs > 0) {
    bound_.start(static_cast<int>(boundMs));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    bound_.stop();
  } else {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

std::unique_ptr<Timer> QtClock::CreateTimer() {
  return std::make_unique<QtTimer>();
}

void QtClock::Post(uint32_t delayMs, std::function<void()> work) {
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
    timer_.start(static_cast<int>(interval_));
  } else {
    timer_.stop();
  }
}

}  // namespace vane
