#pragma once

#include <QSocketNotifier>
#include <map>
#include <memory>

#include "platform/fd_watcher.h"

namespace vane {

// Descriptor watches in Qt's event loop: ready runs from the loop (and so from a clock turn)
// whenever the descriptor has something to read.
class QtFdWatcher : public FdWatcher {
 public:
  ~QtFdWatcher() override;
  void Watch(int fd, std::function<void()> ready) override;
  void Unwatch(int fd) override;

 private:
  std::map<int, QSocketNotifier *> notifiers_;
};

}  // namespace vane
