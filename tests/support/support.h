#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/protocol.h"
#include "common/waiting_view.h"

namespace vane::test {

// A fresh, empty folder under the system's temporary folder, removed when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder &) = delete;
  TempFolder &operator=(const TempFolder &) = delete;
  const std::string &path() const { return path_; }
  std::string File(const std::string &name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Records what an operation did with its waiting dialog.
class RecordingWaiting : public WaitingView {
 public:
  void Show() override { events.push_back("Show"); }
  void Close() override { events.push_back("Close"); }
  void SetProgress(int done, int total) override {
    progress.emplace_back(done, total);
    lastDone = done;
    lastTotal = total;
  }
  std::vector<std::string> events;
  std::vector<std::pair<int, int>> progress;
  int lastDone = -1;
  int lastTotal = -1;
};

// The bytes of one command frame as a program writes them to the data port: introducer, guard
// pair, each data byte after its prefix, frame end.
template <typename T = uint8_t>
std::vector<T> FrameBytes(const std::vector<uint8_t> &data) {
  std::vector<T> f = {kFrameIntroducer, kGuardPair[0], kGuardPair[1]};
  for (uint8_t d : data) {
    f.push_back(kDataPrefix);
    f.push_back(d);
  }
  f.push_back(kFrameEnd);
  return f;
}

// A file name as the programs pass it to the system (UTF-8 on Linux, and on Windows, where the
// programs run with the UTF-8 code page) as a path of the standard library, and back.
std::filesystem::path FsPath(const std::string &name);
std::string FsName(const std::filesystem::path &path);

std::string ReadWholeFile(const std::string &path);
void WriteWholeFile(const std::string &path, const std::string &content);

}  // namespace vane::test
