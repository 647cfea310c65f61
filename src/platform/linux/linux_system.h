#pragma once

#include <string>

#include "platform/system.h"

namespace vane {

// System services of Linux. Linux belongs to the Direct key-stack family: a thread sees exactly
// the keys the device typed, with nothing added around them.
class LinuxSystem : public System {
 public:
  // kPlatformPosix, selfName "<sysname> <release>" (e.g. "Linux 6.1.0-18-amd64"), major and
  // minor taken from the leading numbers of the release.
  OsVersionRaw GetVersion() override;
  // Where shared libraries live; there is no driver folder on Linux.
  std::string SystemDirectory() override;
  bool CopyFileOver(const std::string &source, const std::string &target) override;
  // Exactly this path is a regular file; relative paths resolve against the current directory.
  bool FileExists(const std::string &path) override;
  bool ReadFile(const std::string &path, std::string &content) override;
  ReadOutcome ReadFileUpTo(const std::string &path, uint64_t limit, std::string &content,
                           uint64_t &size) override;
  bool ReplaceFile(const std::string &path, const std::string &content) override;
  // Starts the executable at exactly this path (no shell, no PATH search), no arguments, with
  // this process's environment, detached and reaped: the child is not waited for.
  bool StartProgram(const std::string &path) override;
  std::string ProgramFolder() override;
  std::string CurrentDirectory() override;
  std::string JoinPath(const std::string &folder, const std::string &name) override;
  // Linux has no registry.
  bool ReadMachineRegistry(const std::string &, const std::string &, std::string &) override {
    return false;
  }
};

// The whole regular file at path; false, content untouched, on any failure.
bool ReadWholeFile(const std::string &path, std::string &content);
// The regular file at path if it holds at most limit bytes; a larger one is refused from its
// length before a byte is read (or, if it grows while being read, as soon as it passes limit).
ReadOutcome ReadFileUpTo(const std::string &path, uint64_t limit, std::string &content,
                         uint64_t &size);

// The one way this suite rewrites a file: content goes to a fresh temporary file beside the
// target (never a fixed name, which could be a file of the user's), is flushed to the disk, takes
// the target's permission bits (a new file gets the usual mode under the umask) and is renamed
// over the target. On any failure the target is untouched and the temporary file is gone.
bool ReplaceFileAtomically(const std::string &path, const std::string &content);

// Major and minor from a release text such as "6.1.0-18-amd64"; missing parts give 0.
void ParseRelease(const std::string &release, uint32_t &major, uint32_t &minor);

}  // namespace vane
