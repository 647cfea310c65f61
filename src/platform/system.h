#pragma once

#include <cstdint>
#include <string>

namespace vane {

// Platform identifiers as the OS version query reports them.
inline constexpr int kPlatformWin32s = 0;
inline constexpr int kPlatformWin9x = 1;  // the "Windows 98" family
inline constexpr int kPlatformWinNt = 2;
inline constexpr int kPlatformPosix = 100;  // a POSIX system that names itself

// How the OS keyboard stack passes a device's keys to a thread hook. "Direct": the program
// sees exactly the keys the device typed (the Windows 98 family, Linux). "Layered": the stack
// adds events of its own around them (the NT family), so a capture carries extra entries.
enum class KeyStackFamily { Direct, Layered };

enum class ReadOutcome { Read, Failed, TooLarge };

struct OsVersionRaw {
  bool ok = false;
  int platformId = 0;
  uint32_t major = 0;
  uint32_t minor = 0;
  std::string selfName;  // only kPlatformPosix: the system's own name and version
};

class System {
 public:
  virtual ~System() = default;
  virtual OsVersionRaw GetVersion() = 0;
  // Without a trailing separator; empty on failure.
  virtual std::string SystemDirectory() = 0;
  // Always overwrites an existing target. True on success.
  virtual bool CopyFileOver(const std::string &source, const std::string &target) = 0;
  // Exactly this path exists as a file (no search patterns).
  virtual bool FileExists(const std::string &path) = 0;
  // The whole content of the regular file at path. False, content untouched, when it cannot be
  // opened or read.
  virtual bool ReadFile(const std::string &path, std::string &content) = 0;
  // As ReadFile for a file of at most limit bytes. A larger one is not read at all: TooLarge,
  // with size set to its length, so that a stray huge file costs neither memory nor time.
  // content changes only when the outcome is Read.
  virtual ReadOutcome ReadFileUpTo(const std::string &path, uint64_t limit, std::string &content,
                                   uint64_t &size) = 0;
  // Makes content the file at path, all or nothing: on failure the file is exactly as it was.
  // An existing file keeps its permission bits; a link is followed and stays a link.
  virtual bool ReplaceFile(const std::string &path, const std::string &content) = 0;
  // Starts the program at path (normally shown, no arguments, not waited for).
  virtual bool StartProgram(const std::string &path) = 0;
  // Folder of the running executable; data files live there.
  virtual std::string ProgramFolder() = 0;
  virtual std::string CurrentDirectory() = 0;
  // Joins a folder and a name with the platform's separator.
  virtual std::string JoinPath(const std::string &folder, const std::string &name) = 0;
  // The text of a value of a key under the local machine's registry root ("SOFTWARE\..."),
  // without its terminating zero. False when the key or the value cannot be read, or the value
  // holds no text; a system without a registry has none.
  virtual bool ReadMachineRegistry(const std::string &key, const std::string &value,
                                   std::string &text) = 0;
};

}  // namespace vane
