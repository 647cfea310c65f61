/*
 * Implements the test System over a real temporary folder. Every path a program passes goes
 * through Resolve, so relative names land under the current-directory subfolder. Reads and
 * replaces check the failingReads and failingReplaces sets by resolved path before touching the
 * disk, so a test can make one path fail while its file stays as it is. The counters and record
 * lists (lookups, bytesRead, copies, started) let a test check what the program asked for.
 */
#include "support/fake_system.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/support.h"

namespace vane {

namespace fs = std::filesystem;

// create_directories is called without an error_code here, so a folder that cannot be made throws
// from the constructor.
FakeSystem::FakeSystem(std::string rootFolder)
    : root(std::move(rootFolder)),
      programFolder(root + "/program"),
      currentDirectory(root + "/current"),
      systemDirectory(root + "/system") {
  fs::create_directories(programFolder);
  fs::create_directories(currentDirectory);
  fs::create_directories(systemDirectory);
}

std::string FakeSystem::Resolve(const std::string &path) const {
  fs::path p = test::FsPath(path);
  // An absolute path passes through unchanged; for example "a.bin" becomes root +
  // "/current/a.bin".
  if (p.is_relative()) {
    p = test::FsPath(currentDirectory) / p;
  }
  return test::FsName(p);
}

bool FakeSystem::CopyFileOver(const std::string &source, const std::string &target) {
  const std::string to = Resolve(target);
  // The copy is recorded before any check, with the source as given and the target resolved, so a
  // failed copy still shows up in copies.
  copies.emplace_back(source, to);
  std::error_code ec;
  if (!fs::is_regular_file(test::FsPath(source), ec)) {
    return false;
  }
  // MinGW's copy_file fails on an existing target even with overwrite_existing.
  fs::remove(test::FsPath(to), ec);
  fs::copy_file(test::FsPath(source), test::FsPath(to), ec);
  return !ec;
}

bool FakeSystem::FileExists(const std::string &path) {
  ++lookups;
  std::error_code ec;
  return fs::is_regular_file(test::FsPath(Resolve(path)), ec);
}

bool FakeSystem::ReadFile(const std::string &path, std::string &content) {
  const std::string from = Resolve(path);
  std::error_code ec;
  // The set holds resolved paths, so a test must list a relative name the way Resolve turns it.
  if (failingReads.count(from) != 0 || !fs::is_regular_file(test::FsPath(from), ec)) {
    return false;
  }
  std::ifstream in(from, std::ios::binary);
  if (!in) {
    return false;
  }
  std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Reaching the end of the file is not a failure; only a stream error is.
  if (in.bad()) {
    return false;
  }
  // Only successful reads add to bytesRead.
  bytesRead += data.size();
  content = std::move(data);
  return true;
}

ReadOutcome FakeSystem::ReadFileUpTo(const std::string &path, uint64_t limit, std::string &content,
                                     uint64_t &size) {
  std::error_code ec;
  const uint64_t length = fs::file_size(test::FsPath(Resolve(path)), ec);
  // The size is reported only when it is known and over the limit; a missing file or a failing
  // path falls through to ReadFile and ends as Failed. For example, a limit of 100 and a 150-byte
  // file give TooLarge with size 150.
  if (!ec && length > limit && failingReads.count(Resolve(path)) == 0) {
    size = length;
    return ReadOutcome::TooLarge;
  }
  return ReadFile(path, content) ? ReadOutcome::Read : ReadOutcome::Failed;
}

bool FakeSystem::ReplaceFile(const std::string &path, const std::string &content) {
  // Not atomic: the real writer's own tests cover that; here only the outcome matters.
  const std::string to = Resolve(path);
  // The failure returns before the file is opened, so its old content stays.
  if (failingReplaces.count(to) != 0) {
    return false;
  }
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out << content;
  out.flush();
  // The stream state after the flush tells whether the content was written.
  return static_cast<bool>(out);
}

bool FakeSystem::StartProgram(const std::string &path) {
  // The path is recorded even when startSucceeds is false.
  started.push_back(path);
  return startSucceeds;
}

std::string FakeSystem::JoinPath(const std::string &folder, const std::string &name) {
  return test::FsName(test::FsPath(folder) / test::FsPath(name));
}

bool FakeSystem::ReadMachineRegistry(const std::string &key, const std::string &value,
                                     std::string &text) {
  const auto it = registry.find(key + "\\" + value);
  if (it == registry.end()) {
    return false;
  }
  text = it->second;
  return true;
}

std::string FakeSystem::WriteFile(const std::string &path, const std::string &content) {
  // The path is used as given, not through Resolve, and bypasses bytesRead and the failing sets.
  fs::create_directories(test::FsPath(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

}  // namespace vane
