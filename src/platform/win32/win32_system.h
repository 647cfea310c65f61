#pragma once

#include <string>

#include "platform/system.h"

namespace vane {

// System services of Windows, through the ANSI entry points: every path is a text in the
// system's ANSI code page, as the core and the Qt layer pass it on. The OS version is the one
// GetVersionExA reports, so its platform identifier decides the key-stack family.
class Win32System : public System {
 public:
  OsVersionRaw GetVersion() override;
  // GetSystemDirectoryA into a buffer of 255 characters, as many characters as it reports.
  std::string SystemDirectory() override;
  bool CopyFileOver(const std::string &source, const std::string &target) override;
  // Exactly this path names a file, not a folder; wildcards match nothing.
  bool FileExists(const std::string &path) override;
  bool ReadFile(const std::string &path, std::string &content) override;
  ReadOutcome ReadFileUpTo(const std::string &path, uint64_t limit, std::string &content,
                           uint64_t &size) override;
  bool ReplaceFile(const std::string &path, const std::string &content) override;
  // CreateProcessA of exactly this file (no search of the current directory or PATH), shown
  // normally, not waited for.
  bool StartProgram(const std::string &path) override;
  std::string ProgramFolder() override;
  std::string CurrentDirectory() override;
  std::string JoinPath(const std::string &folder, const std::string &name) override;
  // RegOpenKeyExA for reading only, RegQueryValueExA into 1024 characters: a text value
  // (REG_SZ, or REG_EXPAND_SZ with its variables expanded) up to its first zero.
  bool ReadMachineRegistry(const std::string &key, const std::string &value,
                           std::string &text) override;
};

// The whole file at path; false, content untouched, on any failure.
bool ReadWholeFile(const std::string &path, std::string &content);
// The file at path if it holds at most limit bytes; a larger one is refused from its length
// before a byte is read.
ReadOutcome ReadFileUpTo(const std::string &path, uint64_t limit, std::string &content,
                         uint64_t &size);
// The one way this suite rewrites a file: content goes to a fresh temporary file beside the
// target, is flushed to the disk and takes the target's place in one step (ReplaceFileA keeps
// the target's attributes and security; a new target is moved in). On any failure the target is
// untouched and the temporary file is gone.
bool ReplaceFileAtomically(const std::string &path, const std::string &content);

}  // namespace vane
