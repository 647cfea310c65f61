/*
 * Helpers for tests: unique temporary folders and conversions between the programs' UTF-8 names
 * and standard paths.
 */
#include "support/support.h"

#include <atomic>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace vane::test {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  // The process id and the counter keep folders apart between concurrent test processes and within
  // one process.
  static std::atomic<int> counter{0};
  path_ = (fs::temp_directory_path() /
           ("vane-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)))
              .string();
  // Removes anything left under the same name by an earlier process.
  fs::remove_all(path_);
  fs::create_directories(path_);
}

TempFolder::~TempFolder() {
  // Uses the error_code overload so the destructor never throws.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::filesystem::path FsPath(const std::string &name) {
  return fs::path(std::u8string(name.begin(), name.end()));
}

std::string FsName(const std::filesystem::path &path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

std::string ReadWholeFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  // A missing file yields an empty string.
  out << in.rdbuf();
  return out.str();
}

void WriteWholeFile(const std::string &path, const std::string &content) {
  std::ofstream(path, std::ios::binary) << content;
}

}  // namespace vane::test
