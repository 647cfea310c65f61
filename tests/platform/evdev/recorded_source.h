#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <map>
#include <vector>

#include "platform/evdev/evdev_source.h"
#include "platform/fd_watcher.h"
#include "platform/virtual_clock.h"

namespace vane::test {

// Recorded input_event records played through a pipe, as an evdev device hands them over; it
// records every grab asked for and may refuse them.
class RecordedSource : public EvdevSource {
 public:
  RecordedSource() {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
      readFd_ = fds[0];
      writeFd_ = fds[1];
    }
  }
  ~RecordedSource() override {
    close(readFd_);
    Unplug();
  }

  // Plays records; the hook reads them from the pipe.
  void Play(const std::vector<input_event> &events) {
    for (const input_event &e : events) {
      if (write(writeFd_, &e, sizeof e) != static_cast<ssize_t>(sizeof e)) {
        ADD_FAILURE() << "the pipe took no record";
      }
    }
  }
  // The device goes away: the reader sees the end of the pipe.
  void Unplug() {
    if (writeFd_ >= 0) {
      close(writeFd_);
      writeFd_ = -1;
    }
  }

  int Fd() const override { return readFd_; }
  bool Grab(bool on) override {
    grabs.push_back(on);
    if (on && refuseGrab) {
      return false;
    }
    grabbed = on;
    return true;
  }
  bool ReadAvailable(std::vector<input_event> &events) override {
    for (;;) {
      input_event e{};
      const ssize_t got = read(readFd_, &e, sizeof e);
      if (got == static_cast<ssize_t>(sizeof e)) {
        events.push_back(e);
      } else if (got < 0 && errno == EAGAIN) {
        return true;
      } else {
        return false;
      }
    }
  }

  uint16_t BusType() const override { return bus; }

  std::vector<bool> grabs;
  bool grabbed = false;
  bool refuseGrab = false;
  uint16_t bus = BUS_I8042;  // the keyboard on the PC keyboard controller

 private:
  int readFd_ = -1;
  int writeFd_ = -1;
};

// The descriptor watch of a message loop in virtual time: every turn of the clock looks, without
// waiting, whether a watched descriptor can be read.
class TurnWatcher : public FdWatcher {
 public:
  explicit TurnWatcher(VirtualClock &clock) {
    clock.OnTurn([this] { Poll(); });
  }
  void Watch(int fd, std::function<void()> ready) override { watched_[fd] = std::move(ready); }
  void Unwatch(int fd) override { watched_.erase(fd); }
  bool Watching(int fd) const { return watched_.count(fd) > 0; }
  void Poll() {
    auto watched = watched_;
    for (auto &[fd, ready] : watched) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 0) > 0 && watched_.count(fd) > 0) {
        ready();
      }
    }
  }

 private:
  std::map<int, std::function<void()>> watched_;
};

inline input_event Event(uint16_t type, uint16_t code, int32_t value) {
  input_event e{};
  e.type = type;
  e.code = code;
  e.value = value;
  return e;
}

// One key as an AT keyboard reports it: its scan code, the key and the report's end.
inline std::vector<input_event> AtKey(int32_t scan, uint16_t key, int32_t value) {
  return {Event(EV_MSC, MSC_SCAN, scan), Event(EV_KEY, key, value), Event(EV_SYN, SYN_REPORT, 0)};
}

}  // namespace vane::test
