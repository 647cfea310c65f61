/*
 * Tracks the keys held down on the keyboard, through a filter on every event of the application,
 * and queues the actions given to Run while any is down. The last release, or the application
 * losing activation, schedules RunWaiting through the event loop, which runs the queue in order.
 */
#include "common/ui/key_release_gate.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace vane {

KeyReleaseGate::KeyReleaseGate() {
  QCoreApplication::instance()->installEventFilter(this);
}

KeyReleaseGate::~KeyReleaseGate() {
  if (QCoreApplication *app = QCoreApplication::instance()) {
    app->removeEventFilter(this);
  }
}

void KeyReleaseGate::Run(std::function<void()> action) {
  if (down_.isEmpty()) {
    action();
    return;
  }
  waiting_.push_back(std::move(action));
}

bool KeyReleaseGate::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto *key = static_cast<QKeyEvent *>(event);
      // Posted keystrokes, such as a reader's, and auto-repeats leave the set unchanged.
      if (!event->spontaneous() || key->isAutoRepeat()) {
        break;
      }
      if (event->type() == QEvent::KeyPress) {
        down_.insert(key->key());
      } else if (down_.remove(key->key()) && down_.isEmpty() && !waiting_.empty()) {
        // After the release has reached its receiver, not in the middle of its delivery.
        QMetaObject::invokeMethod(this, &KeyReleaseGate::RunWaiting, Qt::QueuedConnection);
      }
      break;
    }
    case QEvent::ApplicationDeactivate:
      // Releases made in another program's window never arrive here.
      down_.clear();
      if (!waiting_.empty()) {
        QMetaObject::invokeMethod(this, &KeyReleaseGate::RunWaiting, Qt::QueuedConnection);
      }
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void KeyReleaseGate::RunWaiting() {
  // A key may have gone down since the call was queued; the queue then waits for the next release.
  if (!down_.isEmpty()) {
    return;
  }
  std::vector<std::function<void()>> actions;
  // Swapped out first, so an action that calls Run adds to a fresh queue rather than the one being
  // walked.
  actions.swap(waiting_);
  for (auto &action : actions) {
    action();
  }
}

}  // namespace vane
