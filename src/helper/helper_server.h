#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/evdev/evdev_keyboard_hook.h"
#include "platform/evdev/evdev_source.h"
#include "platform/fd_watcher.h"
#include "platform/helper/protocol.h"
#include "platform/port_io.h"

namespace vane::helper {

// Opens the keyboard a request names (empty: the one on the controller); null, with error set,
// when it cannot.
using KeyboardOpener =
    std::function<std::unique_ptr<EvdevSource>(const std::string &device, ErrorCode &error)>;
// A monotonic millisecond count (wrapping at 2^32), for the bound on a capture.
using TickSource = std::function<uint32_t()>;

// The helper's side of the protocol: requests come on requestFd and each gets its reply on
// replyFd; while a capture runs, the keyboard's keys go out on eventFd in the shape the evdev
// hook hands them to a hook procedure. A request that is refused gets an Error reply and
// changes nothing else. The session ends when the request channel does (the program closed it
// or went away) or a reply can no longer be written; the grab and the ports are given back
// then, and whenever the server goes.
class HelperServer : private FdWatcher {
 public:
  // The ports are opened here and held for the session.
  HelperServer(int requestFd, int replyFd, int eventFd, PortIo &port, KeyboardOpener openKeyboard,
               TickSource ticks);
  ~HelperServer() override;
  HelperServer(const HelperServer &) = delete;
  HelperServer &operator=(const HelperServer &) = delete;

  // Serves until the session ends.
  void Serve();
  // Does what can be done now without waiting: the requests that came, the keys that are there,
  // the end of a capture that ran too long. False once the session has ended.
  bool Pump();
  bool Ended() const { return ended_; }
  bool Capturing() const { return hook_ != nullptr && hook_->Installed(); }

 private:
  void Watch(int fd, std::function<void()> ready) override;
  void Unwatch(int fd) override;

  void ReadRequests();
  void PumpKeyboard();
  void EndOverlongCapture();
  // Milliseconds until the running capture reaches its bound; -1 when none runs.
  int CaptureMsLeft();
  Message Answer(const std::vector<uint8_t> &body);
  Message Read(const Message &request);
  Message Write(const Message &request);
  Message Open(const Message &request);
  Message StartCapture();
  void CloseKeyboard();
  void Send(int fd, const Message &message);

  int requestFd_;
  int replyFd_;
  int eventFd_;
  PortIo &port_;
  bool portAccess_ = false;
  KeyboardOpener openKeyboard_;
  TickSource ticks_;
  uint32_t captureStart_ = 0;
  FrameReader frames_;
  std::unique_ptr<EvdevSource> keyboard_;
  std::unique_ptr<EvdevKeyboardHook> hook_;
  int watchedFd_ = -1;
  std::function<void()> watchedReady_;
  bool ended_ = false;
};

}  // namespace vane::helper
