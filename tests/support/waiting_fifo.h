#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace vane::test {

// A FIFO with no writer: an open for reading that waits for one waits for ever. Should that
// happen, the FIFO gets a writer for a moment after bound, so that a test of code that waits
// fails on its assertions (it then reads an empty file) instead of hanging the run. The bound is
// a safety net, never a measure of speed.
class WaitingFifo {
 public:
  explicit WaitingFifo(std::string path, std::chrono::seconds bound = std::chrono::seconds(120));
  ~WaitingFifo();
  WaitingFifo(const WaitingFifo &) = delete;
  WaitingFifo &operator=(const WaitingFifo &) = delete;

  const std::string &path() const { return path_; }
  // True once the safety net had to open the FIFO: something waited for a writer.
  bool Unblocked() const { return unblocked_; }

 private:
  std::string path_;
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::atomic<bool> unblocked_ = false;
  std::thread watchdog_;
};

}  // namespace vane::test
