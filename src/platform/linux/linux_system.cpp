#include "platform/linux/linux_system.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

extern char **environ;

namespace vane {

namespace fs = std::filesystem;

namespace {

// umask() can only be read by setting it, which would briefly change it for every thread;
// the kernel reports it in /proc without that.
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) {
      return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    }
  }
  const mode_t mask = umask(022);
  umask(mask);
  return mask;
}

bool WriteAll(int fd, const std::string &content) {
  size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

ReadOutcome ReadFileUpTo(const std::string &path, uint64_t limit, std::string &content,
                         uint64_t &size) {
  // Without waiting (a FIFO's open waits for a writer) and without taking a terminal as the
  // controlling one; the node that was opened decides whether it is a file to read.
  int fd;
  do {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    return ReadOutcome::Failed;
  }
  struct stat st {};
  ReadOutcome outcome = ReadOutcome::Read;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    outcome = ReadOutcome::Failed;
  } else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    outcome = ReadOutcome::Failed;
  } else if (static_cast<uint64_t>(st.st_size) > limit) {
    size = static_cast<uint64_t>(st.st_size);
    outcome = ReadOutcome::TooLarge;
  }
  std::string data;
  char buffer[65536];
  while (outcome == ReadOutcome::Read) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      outcome = n == 0 ? ReadOutcome::Read : ReadOutcome::Failed;
      break;
    }
    data.append(buffer, static_cast<size_t>(n));
    if (data.size() > limit) {
      size = fstat(fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : data.size();
      outcome = ReadOutcome::TooLarge;
    }
  }
  close(fd);
  if (outcome == ReadOutcome::Read) {
    content = std::move(data);
  }
  return outcome;
}

bool ReadWholeFile(const std::string &path, std::string &content) {
  uint64_t size = 0;
  return ReadFileUpTo(path, UINT64_MAX, content, size) == ReadOutcome::Read;
}

bool ReplaceFileAtomically(const std::string &path, const std::string &content) {
  if (path.empty()) {
    return false;
  }
  std::error_code ec;
  fs::path target(path);
  // A link the user made stays a link: the file it leads to is the one replaced.
  if (fs::is_symlink(target, ec)) {
    target = fs::weakly_canonical(target, ec);
    if (ec) {
      return false;
    }
  }
  mode_t mode;
  struct stat st {};
  if (stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      return false;
    }
    mode = st.st_mode & 07777;
  } else if (errno == ENOENT) {
    mode = 0666 & ~CurrentUmask();
  } else {
    return false;
  }
  fs::path folder = target.parent_path();
  if (folder.empty()) {
    folder = ".";
  }
  // Hidden and unique: mkostemp never opens a file that already exists.
  std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  const bool written = WriteAll(fd, content) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
  const bool closed = close(fd) == 0;
  if (!written || !closed || rename(temp.c_str(), target.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  // The new name reaches the disk with its folder; the file is already replaced either way.
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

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

bool LinuxSystem::ReadFile(const std::string &path, std::string &content) {
  return ReadWholeFile(path, content);
}

ReadOutcome LinuxSystem::ReadFileUpTo(const std::string &path, uint64_t limit, std::string &content,
                                      uint64_t &size) {
  return ::vane::ReadFileUpTo(path, limit, content, size);
}

bool LinuxSystem::ReplaceFile(const std::string &path, const std::string &content) {
  return ReplaceFileAtomically(path, content);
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
