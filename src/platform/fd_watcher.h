#pragma once

#include <functional>

namespace vane {

// A message loop that also waits on file descriptors: ready runs from a later turn whenever fd
// has something to read. A descriptor is watched at most once; watching it again replaces the
// callback.
class FdWatcher {
 public:
  virtual ~FdWatcher() = default;
  virtual void Watch(int fd, std::function<void()> ready) = 0;
  virtual void Unwatch(int fd) = 0;
};

}  // namespace vane
