#include "platform/linux/linux_system.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

extern char **environ;

namespace vane {

namespace fs = std::filesystem;

void ParseRelease(const std::string &release, uint32_t &major, uint32_t &minor) {
  major = 0;
  minor = 0;
  const char *p = release.c_str();
  char *end = nullptr;
  unsigned long v = std::strtoul(p, &end, 10);
  if (end == p) {
    return;
  }
  major = static_cast<uint32_t>(v);
  if (*end != '.') {
    return;
  }
  p = end + 1;
  v = std::strtoul(p, &end, 10);
  if (end != p) {
    minor = static_cast<uint32_t>(v);
  }
}

OsVersionRaw LinuxSystem::GetVersion() {
  OsVersionRaw raw;
  struct utsname u {};
  if (uname(&u) != 0) {
    return raw;
  }
  raw.ok = true;
  raw.platformId = kPlatformPosix;
  raw.selfName = std::string(u.sysname) + " " + u.release;
  ParseRelease(u.release, raw.major, raw.minor);
  return raw;
}

std::string LinuxSystem::SystemDirectory() {
  return "/usr/lib";
}

bool LinuxSystem::CopyFileOver(const std::string &source, const std::string &target) {
  std::error_code ec;
  fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
  return !ec;
}

bool LinuxSystem::FileExists(const std::string &path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

bool LinuxSystem::StartProgram(const std::string &path) {
  if (!FileExists(path) || access(path.c_str(), X_OK) != 0) {
    return false;
  }
  // The started program must outlive us and must not stay a zombie while we run: an
  // intermediate child spawns it and exits at once, so init adopts it. The spawn's result comes
  // back through a pipe.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    return false;
  }
  pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (child == 0) {
    close(fds[0]);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A session of its own: closing our terminal or process group does not take it down.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    char *argv[] = {const_cast<char *>(path.c_str()), nullptr};
    pid_t grandchild = 0;
    int rc = posix_spawn(&grandchild, path.c_str(), nullptr, &attr, argv, environ);
    ssize_t written = write(fds[1], &rc, sizeof rc);
    (void)written;
    _exit(0);
  }
  close(fds[1]);
  int rc = -1;
  ssize_t got;
  do {
    got = read(fds[0], &rc, sizeof rc);
  } while (got < 0 && errno == EINTR);
  close(fds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return got == static_cast<ssize_t>(sizeof rc) && rc == 0;
}

std::string LinuxSystem::ProgramFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) {
    return CurrentDirectory();
  }
  return exe.parent_path().string();
}

std::string LinuxSystem::CurrentDirectory() {
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  return ec ? std::string(".") : cwd.string();
}

std::string LinuxSystem::JoinPath(const std::string &folder, const std::string &name) {
  if (folder.empty()) {
    return name;
  }
  if (folder.back() == '/') {
    return folder + name;
  }
  return folder + "/" + name;
}

}  // namespace vane
