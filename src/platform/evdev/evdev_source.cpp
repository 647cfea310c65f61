/*
 * Opens a keyboard's evdev device through libevdev and reads its events. Open either tries the one
 * path it is given or scans /dev/input/event* for the first device named kControllerKeyboardName,
 * and reports through result and error why nothing was opened. The source it returns owns both the
 * descriptor and the libevdev handle; destruction releases a grab made through Grab before freeing
 * them. ReadAvailable drains everything readable without blocking, and switches to libevdev's sync
 * reads when the kernel dropped events.
 */
#include "platform/evdev/evdev_source.h"

#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace vane {

namespace fs = std::filesystem;

namespace {

// Non-blocking so that ReadAvailable can stop on EAGAIN instead of waiting; close-on-exec keeps
// the descriptor out of programs started later.
int OpenDevice(const std::string &path) {
  return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

}  // namespace

LibevdevSource::LibevdevSource(int fd, ::libevdev *device, std::string path, std::string name)
    : fd_(fd), device_(device), path_(std::move(path)), name_(std::move(name)) {}

// The grab is undone through device_, so it must happen before libevdev_free; the descriptor is
// closed last.
LibevdevSource::~LibevdevSource() {
  if (grabbed_) {
    libevdev_grab(device_, LIBEVDEV_UNGRAB);
  }
  libevdev_free(device_);
  close(fd_);
}

// A named path is the only candidate, and any failure on it returns at once with an error about
// that path; an empty path scans and moves past devices that fail or do not match.
std::unique_ptr<LibevdevSource> LibevdevSource::Open(const std::string &devicePath,
                                                     OpenKeyboardResult &result, std::string &error,
                                                     const DeviceOpener &openDevice) {
  std::vector<std::string> candidates;
  if (!devicePath.empty()) {
    candidates.push_back(devicePath);
  } else {
    std::error_code ec;
    // Errors go to ec, so a missing or unreadable /dev/input leaves no candidates and ends in the
    // NotFound message below.
    for (const auto &entry : fs::directory_iterator("/dev/input", ec)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("event", 0) == 0) {
        candidates.push_back(entry.path().string());
      }
    }
    // Plain string order, so the scan order is fixed: /dev/input/event10 comes before
    // /dev/input/event2.
    std::sort(candidates.begin(), candidates.end());
  }

  bool denied = false;
  for (const std::string &path : candidates) {
    const int fd = openDevice ? openDevice(path) : OpenDevice(path);
    if (fd < 0) {
      // One refused device is enough to make a failed scan end as NoAccess rather than NotFound,
      // even if other devices opened but had another name.
      if (errno == EACCES || errno == EPERM) {
        denied = true;
      }
      if (!devicePath.empty()) {
        result = denied ? OpenKeyboardResult::NoAccess : OpenKeyboardResult::NotFound;
        error = "can't open the keyboard " + path + ": " + std::strerror(errno);
        return nullptr;
      }
      continue;
    }
    ::libevdev *device = nullptr;
    // Fails for a descriptor that is no input device; the descriptor is closed here because no
    // source will own it.
    if (libevdev_new_from_fd(fd, &device) < 0) {
      close(fd);
      if (!devicePath.empty()) {
        result = OpenKeyboardResult::NotFound;
        error = path + " is no input device";
        return nullptr;
      }
      continue;
    }
    const char *name = libevdev_get_name(device);
    const std::string deviceName = name != nullptr ? name : "";
    // A named path is taken whatever the device calls itself; a scanned device must carry the
    // controller keyboard's name exactly.
    if (!devicePath.empty() || deviceName == kControllerKeyboardName) {
      result = OpenKeyboardResult::Opened;
      return std::unique_ptr<LibevdevSource>(new LibevdevSource(fd, device, path, deviceName));
    }
    libevdev_free(device);
    close(fd);
  }
  if (denied) {
    result = OpenKeyboardResult::NoAccess;
    error =
        "can't open the input devices in /dev/input: reading the keyboard needs root or "
        "membership in the input group";
  } else {
    result = OpenKeyboardResult::NotFound;
    error = std::string("no keyboard named \"") + kControllerKeyboardName +
            "\" in /dev/input; name the keyboard with --keyboard /dev/input/eventN";
  }
  return nullptr;
}

uint16_t LibevdevSource::BusType() const {
  return static_cast<uint16_t>(libevdev_get_id_bustype(device_));
}

// grabbed_ becomes true only when taking the grab succeeded, and is cleared by any release, even a
// failed one, so the destructor does not try to ungrab again.
bool LibevdevSource::Grab(bool on) {
  const int rc = libevdev_grab(device_, on ? LIBEVDEV_GRAB : LIBEVDEV_UNGRAB);
  grabbed_ = on && rc == 0;
  return rc == 0;
}

// Events read before a failure stay in events, so the caller can still deliver them before
// treating the device as gone.
bool LibevdevSource::ReadAvailable(std::vector<input_event> &events) {
  unsigned int flag = LIBEVDEV_READ_FLAG_NORMAL;
  for (;;) {
    input_event e{};
    const int rc = libevdev_next_event(device_, flag, &e);
    if (rc == LIBEVDEV_READ_STATUS_SUCCESS) {
      events.push_back(e);
    } else if (rc == LIBEVDEV_READ_STATUS_SYNC) {
      // The kernel dropped events; libevdev hands over the state changes that were missed.
      flag = LIBEVDEV_READ_FLAG_SYNC;
      events.push_back(e);
    } else if (rc == -EAGAIN) {
      // EAGAIN in sync mode means every missed state change has been handed over; reading goes
      // back to normal events until the real queue is empty.
      if (flag == LIBEVDEV_READ_FLAG_SYNC) {
        flag = LIBEVDEV_READ_FLAG_NORMAL;
        continue;
      }
      return true;
    } else {
      // Any other status means the device can no longer be read.
      return false;
    }
  }
}

}  // namespace vane
