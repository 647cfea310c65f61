// vane-kbc-helper: the keyboard controller's ports and the keyboard capture for magvane, eepvane
// and vanectl, which start it with its requests on descriptor 0, its replies on 1 and the
// capture's keys on 3. It takes no arguments and reads no environment: everything that steers
// it comes through the requests, and each is checked there.
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "helper/helper_server.h"
#include "helper/privileges.h"
#include "platform/evdev/evdev_source.h"
#include "platform/linux/hardware_port.h"

namespace {

using vane::helper::ErrorCode;

constexpr int kRequestFd = 0;
constexpr int kReplyFd = 1;
constexpr int kEventFd = 3;

void Say(const char *text) {
  const ssize_t ignored = write(2, text, std::strlen(text));
  (void)ignored;
}

bool IsChannel(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
}

std::unique_ptr<vane::EvdevSource> OpenKeyboard(const std::string &device, ErrorCode &error) {
  std::string resolved;
  if (!device.empty() && !vane::helper::ResolveInputDevice(device, resolved)) {
    error = ErrorCode::BadDevice;
    return nullptr;
  }
  vane::OpenKeyboardResult result = vane::OpenKeyboardResult::NotFound;
  std::string text;
  auto source = vane::LibevdevSource::Open(resolved, result, text, vane::helper::OpenInputDevice);
  if (source == nullptr) {
    error = result == vane::OpenKeyboardResult::NoAccess ? ErrorCode::KeyboardDenied
                                                         : ErrorCode::NoKeyboard;
  }
  return source;
}

}  // namespace

int main(int argc, char **) {
  clearenv();
  vane::helper::CloseDescriptorsFrom(kEventFd + 1);
  if (argc != 1 || !IsChannel(kRequestFd) || !IsChannel(kReplyFd) || !IsChannel(kEventFd)) {
    Say("vane-kbc-helper: started by magvane, eepvane and vanectl only\n");
    return 2;
  }
  // Its rights come from file capabilities, never from a set-user or set-group ID, which would
  // hand it a caller's files as well.
  if (getuid() != geteuid() || getgid() != getegid()) {
    Say("vane-kbc-helper: refuses to run set-user-ID or set-group-ID\n");
    return 2;
  }
  // A reply that cannot be written ends the session; it must not end the process unannounced.
  std::signal(SIGPIPE, SIG_IGN);
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);

  // The ports are granted once, now; the right to grant them goes before any request is read.
  vane::HardwarePort port;
  vane::helper::RaisePortCapability();
  port.InitializeWinIo();
  if (!vane::helper::DropCapabilitiesButDeviceRead()) {
    Say("vane-kbc-helper: cannot drop its capabilities\n");
    return 2;
  }
  prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);

  const auto ticks = [] {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
  };
  vane::helper::HelperServer server(kRequestFd, kReplyFd, kEventFd, port, OpenKeyboard, ticks);
  server.Serve();
  return 0;
}
