#pragma once

#include <linux/input.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct libevdev;

namespace vane {

// Where a keyboard's input events come from: an evdev device, or in tests recorded events.
class EvdevSource {
 public:
  virtual ~EvdevSource() = default;
  // The descriptor that becomes readable when events wait.
  virtual int Fd() const = 0;
  // Takes (true) or releases (false) the device for this process alone; false when refused.
  virtual bool Grab(bool on) = 0;
  // Appends every event that can be read now without waiting; false when the device is gone.
  virtual bool ReadAvailable(std::vector<input_event> &events) = 0;
  // The bus the device sits on (BUS_I8042 for the PC keyboard controller's keyboard, BUS_USB...).
  virtual uint16_t BusType() const = 0;
};

// The name the kernel gives the keyboard on the PC keyboard controller, and its bus.
inline constexpr const char *kControllerKeyboardName = "AT Translated Set 2 keyboard";
inline constexpr uint16_t kControllerKeyboardBus = BUS_I8042;

enum class OpenKeyboardResult { Opened, NoAccess, NotFound };

// An evdev device through libevdev: grabs with EVIOCGRAB and reads through libevdev, which keeps
// the key state in step when the kernel's buffer overflowed.
class LibevdevSource : public EvdevSource {
 public:
  ~LibevdevSource() override;
  LibevdevSource(const LibevdevSource &) = delete;
  LibevdevSource &operator=(const LibevdevSource &) = delete;

  // How a device path becomes a descriptor: open(2) for reading, or a stricter opener that
  // checks the path first. A descriptor, or -1 with errno set.
  using DeviceOpener = std::function<int(const std::string &path)>;

  // devicePath empty: the first /dev/input/event* device named kControllerKeyboardName. On
  // failure error says what was tried. (The helper checks the bus of whatever this opens.)
  static std::unique_ptr<LibevdevSource> Open(const std::string &devicePath,
                                              OpenKeyboardResult &result, std::string &error,
                                              const DeviceOpener &openDevice = nullptr);

  int Fd() const override { return fd_; }
  bool Grab(bool on) override;
  bool ReadAvailable(std::vector<input_event> &events) override;
  uint16_t BusType() const override;
  const std::string &Path() const { return path_; }
  const std::string &Name() const { return name_; }

 private:
  LibevdevSource(int fd, ::libevdev *device, std::string path, std::string name);

  int fd_;
  ::libevdev *device_;
  std::string path_;
  std::string name_;
  bool grabbed_ = false;
};

}  // namespace vane
