#include "platform/qt/qt_fd_watcher.h"

namespace vane {

QtFdWatcher::~QtFdWatcher() {
  for (auto &[fd, notifier] : notifiers_) {
    delete notifier;
  }
}

void QtFdWatcher::Watch(int fd, std::function<void()> ready) {
  Unwatch(fd);
  auto *notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
  QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                   [ready = std::move(ready)] { ready(); });
  notifiers_[fd] = notifier;
}

void QtFdWatcher::Unwatch(int fd) {
  const auto it = notifiers_.find(fd);
  if (it == notifiers_.end()) {
    return;
  }
  // The watch may end from its own callback, while the notifier is still delivering.
  it->second->setEnabled(false);
  it->second->deleteLater();
  notifiers_.erase(it);
}

}  // namespace vane
