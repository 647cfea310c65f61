#include "support/waiting_fifo.h"

#ifndef _WIN32
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vane::test {

WaitingFifo::WaitingFifo(std::string path, std::chrono::seconds bound) : path_(std::move(path)) {
  EXPECT_EQ(mkfifo(path_.c_str(), 0600), 0) << path_;
  watchdog_ = std::thread([this, bound] {
    std::unique_lock<std::mutex> lock(mutex_);
    if (done_.wait_for(lock, bound, [this] { return finished_; })) {
      return;
    }
    // Someone waits in open(); a writer that comes and goes lets it read an empty file.
    const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      unblocked_ = true;
      close(fd);
    }
  });
}

WaitingFifo::~WaitingFifo() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
  }
  done_.notify_all();
  watchdog_.join();
  unlink(path_.c_str());
}

}  // namespace vane::test
#endif
