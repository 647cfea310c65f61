/*
 * A file-system and process double rooted in one folder: construction creates program, current and
 * system subfolders under root. Copies and existence checks resolve relative paths against
 * currentDirectory, as the OS would, while copies, lookups and started record each call for
 * inspection. StartProgram launches nothing and returns startSucceeds.
 */
#include "platform/fake_system.h"

#include <filesystem>
#include <fstream>

namespace vane {

namespace fs = std::filesystem;

FakeSystem::FakeSystem(std::string rootFolder)
    : root(std::move(rootFolder)),
      programFolder(root + "/program"),
      currentDirectory(root + "/current"),
      systemDirectory(root + "/system") {
  // Created up front, so copies into these folders and lookups in them need no setup of their own.
  fs::create_directories(programFolder);
  fs::create_directories(currentDirectory);
  fs::create_directories(systemDirectory);
}

bool FakeSystem::CopyFileOver(const std::string &source, const std::string &target) {
  // Bare names resolve against the current directory, as the OS would do it.
  fs::path to(target);
  if (to.is_relative()) {
    to = fs::path(currentDirectory) / to;
  }
  // Recorded before copying, so a failed copy still appears in copies, with the resolved target.
  copies.emplace_back(source, to.string());
  std::error_code ec;
  fs::copy_file(source, to, fs::copy_options::overwrite_existing, ec);
  return !ec;
}

bool FakeSystem::FileExists(const std::string &path) {
  // Counts every lookup, whether or not the file exists.
  ++lookups;
  fs::path p(path);
  if (p.is_relative()) {
    p = fs::path(currentDirectory) / p;
  }
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

bool FakeSystem::StartProgram(const std::string &path) {
  started.push_back(path);
  return startSucceeds;
}

std::string FakeSystem::JoinPath(const std::string &folder, const std::string &name) {
  return (fs::path(folder) / name).string();
}

std::string FakeSystem::WriteFile(const std::string &path, const std::string &content) {
  // Creates the missing parent folders first, so any path under root can be written; returns the
  // path for chaining.
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

}  // namespace vane
