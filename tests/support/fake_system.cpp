#include "support/fake_system.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace vane {

namespace fs = std::filesystem;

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
  fs::path p(path);
  if (p.is_relative()) {
    p = fs::path(currentDirectory) / p;
  }
  return p.string();
}

bool FakeSystem::CopyFileOver(const std::string &source, const std::string &target) {
  const std::string to = Resolve(target);
  copies.emplace_back(source, to);
  std::error_code ec;
  fs::copy_file(source, to, fs::copy_options::overwrite_existing, ec);
  return !ec;
}

bool FakeSystem::FileExists(const std::string &path) {
  ++lookups;
  std::error_code ec;
  return fs::is_regular_file(Resolve(path), ec);
}

bool FakeSystem::ReadFile(const std::string &path, std::string &content) {
  const std::string from = Resolve(path);
  std::error_code ec;
  if (failingReads.count(from) != 0 || !fs::is_regular_file(from, ec)) {
    return false;
  }
  std::ifstream in(from, std::ios::binary);
  if (!in) {
    return false;
  }
  std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) {
    return false;
  }
  bytesRead += data.size();
  content = std::move(data);
  return true;
}

ReadOutcome FakeSystem::ReadFileUpTo(const std::string &path, uint64_t limit, std::string &content,
                                     uint64_t &size) {
  std::error_code ec;
  const uint64_t length = fs::file_size(Resolve(path), ec);
  if (!ec && length > limit && failingReads.count(Resolve(path)) == 0) {
    size = length;
    return ReadOutcome::TooLarge;
  }
  return ReadFile(path, content) ? ReadOutcome::Read : ReadOutcome::Failed;
}

bool FakeSystem::ReplaceFile(const std::string &path, const std::string &content) {
  // Not atomic: the real writer's own tests cover that; here only the outcome matters.
  const std::string to = Resolve(path);
  if (failingReplaces.count(to) != 0) {
    return false;
  }
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out << content;
  out.flush();
  return static_cast<bool>(out);
}

bool FakeSystem::StartProgram(const std::string &path) {
  started.push_back(path);
  return startSucceeds;
}

std::string FakeSystem::JoinPath(const std::string &folder, const std::string &name) {
  return (fs::path(folder) / name).string();
}

std::string FakeSystem::WriteFile(const std::string &path, const std::string &content) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

}  // namespace vane
