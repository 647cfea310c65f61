/*
 * Finds and opens keyboard event nodes under /dev/input and trims the process's Linux capabilities
 * to what that needs. Capabilities reads and writes the version 3 capability sets through the raw
 * capget and capset calls, and SetEffective flips one effective bit on that copy. OpenInputDevice
 * runs ResolveInputDevice (folder prefix, realpath, IsInputEventName), raises CAP_DAC_READ_SEARCH
 * just around open, then checks the node itself. DropCapabilitiesButDeviceRead clears every set
 * but one permitted bit, so RaisePortCapability can succeed only before it.
 */
#include "helper/privileges.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/major.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace vane::helper {

namespace {

constexpr const char kInputFolder[] = "/dev/input/";
constexpr const char kEventPrefix[] = "/dev/input/event";

struct Capabilities {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};

  bool Load() { return syscall(SYS_capget, &header, data) == 0; }
  bool Store() { return syscall(SYS_capset, &header, data) == 0; }
  // Capability numbers run over 32-bit words: cap 33 lands in data[1] as bit 1 << 1.
  static uint32_t Bit(int cap) { return 1u << (cap % 32); }
  bool Permitted(int cap) const { return (data[cap / 32].permitted & Bit(cap)) != 0; }
  void SetEffective(int cap, bool on) {
    if (on) {
      data[cap / 32].effective |= Bit(cap);
    } else {
      data[cap / 32].effective &= ~Bit(cap);
    }
  }
};

bool SetEffective(int cap, bool on) {
  Capabilities caps;
  // Raising needs the bit in the permitted set; lowering is always attempted and stored.
  if (!caps.Load() || (on && !caps.Permitted(cap))) {
    return false;
  }
  caps.SetEffective(cap, on);
  return caps.Store();
}

}  // namespace

bool IsInputEventName(const std::string &path) {
  const std::string prefix(kEventPrefix);
  if (path.compare(0, prefix.size(), prefix) != 0) {
    return false;
  }
  const std::string number = path.substr(prefix.size());
  // One to five digits: "event" alone and "event123456" are both refused.
  if (number.empty() || number.size() > 5) {
    return false;
  }
  for (char c : number) {
    if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
}

bool ResolveInputDevice(const std::string &path, std::string &resolved) {
  // The prefix is checked on the name given and the event shape on where realpath leads, so a
  // by-id or by-path link passes only when it ends at an event node.
  if (path.compare(0, sizeof kInputFolder - 1, kInputFolder) != 0) {
    return false;
  }
  char buffer[PATH_MAX];
  if (realpath(path.c_str(), buffer) == nullptr) {
    return false;
  }
  if (!IsInputEventName(buffer)) {
    return false;
  }
  resolved = buffer;
  return true;
}

int OpenInputDevice(const std::string &path) {
  std::string resolved;
  if (!ResolveInputDevice(path, resolved)) {
    errno = ENODEV;
    return -1;
  }
  const bool raised = SetEffective(CAP_DAC_READ_SEARCH, true);
  const int fd = open(resolved.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
  // Kept because the capset calls that follow may change errno.
  const int openErrno = errno;
  if (raised) {
    SetEffective(CAP_DAC_READ_SEARCH, false);
  }
  if (fd < 0) {
    errno = openErrno;
    return -1;
  }
  // The node itself decides, not the name it was reached by.
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode) || major(st.st_rdev) != INPUT_MAJOR) {
    close(fd);
    errno = ENODEV;
    return -1;
  }
  return fd;
}

bool RaisePortCapability() {
  return SetEffective(CAP_SYS_RAWIO, true);
}

bool DropCapabilitiesButDeviceRead() {
  Capabilities caps;
  if (!caps.Load()) {
    return false;
  }
  const bool canRead = caps.Permitted(CAP_DAC_READ_SEARCH);
  for (auto &d : caps.data) {
    d.effective = 0;
    d.permitted = 0;
    d.inheritable = 0;
  }
  if (canRead) {
    caps.data[CAP_DAC_READ_SEARCH / 32].permitted = Capabilities::Bit(CAP_DAC_READ_SEARCH);
  }
  return caps.Store();
}

void CloseDescriptorsFrom(int first) {
#ifdef SYS_close_range
  if (syscall(SYS_close_range, first, ~0u, 0) == 0) {
    return;
  }
#endif
  rlimit limit{};
  // Without close_range: up to the soft descriptor limit capped at 65536, or 1024 when the limit
  // is unlimited or getrlimit fails.
  int last = 1024;
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    last = static_cast<int>(limit.rlim_cur < 65536 ? limit.rlim_cur : 65536);
  }
  for (int fd = first; fd < last; ++fd) {
    close(fd);
  }
}

}  // namespace vane::helper
