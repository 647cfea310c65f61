#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/system.h"

namespace vane {

// System services over a real temporary folder, for tests: the program folder, the current
// directory and the system directory are subfolders of root; program starts are recorded.
class FakeSystem : public System {
 public:
  explicit FakeSystem(std::string root);

  OsVersionRaw GetVersion() override { return version; }
  std::string SystemDirectory() override { return systemDirectory; }
  bool CopyFileOver(const std::string &source, const std::string &target) override;
  bool FileExists(const std::string &path) override;
  bool ReadFile(const std::string &path, std::string &content) override;
  ReadOutcome ReadFileUpTo(const std::string &path, uint64_t limit, std::string &content,
                           uint64_t &size) override;
  bool ReplaceFile(const std::string &path, const std::string &content) override;
  bool StartProgram(const std::string &path) override;
  std::string ProgramFolder() override { return programFolder; }
  std::string CurrentDirectory() override { return currentDirectory; }
  std::string JoinPath(const std::string &folder, const std::string &name) override;
  bool ReadMachineRegistry(const std::string &key, const std::string &value,
                           std::string &text) override;

  OsVersionRaw version{true, kPlatformPosix, 6, 1, "Linux 6.1"};
  std::string root;
  std::string programFolder;
  std::string currentDirectory;
  std::string systemDirectory;
  bool startSucceeds = true;
  std::vector<std::string> started;
  // The local machine's registry: "key\value" to its text.
  std::map<std::string, std::string> registry;
  std::vector<std::pair<std::string, std::string>> copies;
  int lookups = 0;
  // Bytes taken from files by every read so far.
  uint64_t bytesRead = 0;
  // Reads and replaces of these paths fail (relative paths as resolved under currentDirectory),
  // leaving the file as it is.
  std::set<std::string> failingReads;
  std::set<std::string> failingReplaces;

  // Where a path lands: relative paths resolve against the current directory, as the OS does.
  std::string Resolve(const std::string &path) const;

  // Writes a file (creating folders) and returns its path.
  std::string WriteFile(const std::string &path, const std::string &content);
};

}  // namespace vane
