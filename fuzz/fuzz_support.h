#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/system.h"

// A broken promise is a finding like a crash: libFuzzer keeps the input that caused it.
#define FUZZ_CHECK(condition)                                                               \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "%s:%d: contract broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (false)

namespace vane::fuzz {

// The size is passed explicitly, so zero bytes in the fuzzer input are kept.
inline std::string Bytes(const uint8_t *data, size_t size) {
  return std::string(reinterpret_cast<const char *>(data), size);
}

// Files held in memory, so that a run costs no disk and leaves nothing behind.
class MemorySystem : public System {
 public:
  // Keyed by the exact path string with no normalisation; JoinPath always inserts one "/", so
  // paths must be built the same way to match.
  std::map<std::string, std::string> files;

  OsVersionRaw GetVersion() override { return {}; }
  std::string SystemDirectory() override { return "/system"; }
  // An existing target is replaced; a missing source fails and leaves the target as it was.
  bool CopyFileOver(const std::string &source, const std::string &target) override {
    const auto it = files.find(source);
    if (it == files.end()) {
      return false;
    }
    files[target] = it->second;
    return true;
  }
  bool FileExists(const std::string &path) override { return files.count(path) != 0; }
  bool ReadFile(const std::string &path, std::string &content) override {
    const auto it = files.find(path);
    if (it == files.end()) {
      return false;
    }
    content = it->second;
    return true;
  }
  // On TooLarge only size is set and content is untouched; on Read size is left alone. For
  // example, limit 512 with a 600-byte file gives TooLarge and size 600.
  ReadOutcome ReadFileUpTo(const std::string &path, uint64_t limit, std::string &content,
                           uint64_t &size) override {
    const auto it = files.find(path);
    if (it == files.end()) {
      return ReadOutcome::Failed;
    }
    if (it->second.size() > limit) {
      size = it->second.size();
      return ReadOutcome::TooLarge;
    }
    content = it->second;
    return ReadOutcome::Read;
  }
  bool ReplaceFile(const std::string &path, const std::string &content) override {
    files[path] = content;
    return true;
  }
  // Starting a program always fails, so no run reaches outside the process.
  bool StartProgram(const std::string &) override { return false; }
  std::string ProgramFolder() override { return "/program"; }
  std::string CurrentDirectory() override { return "/current"; }
  std::string JoinPath(const std::string &folder, const std::string &name) override {
    return folder + "/" + name;
  }
  // Registry reads always fail, so callers take their no-value path.
  bool ReadMachineRegistry(const std::string &, const std::string &, std::string &) override {
    return false;
  }
};

// Records the boxes shown and answers file dialogs from a queue; every question gets Yes.
class RecordingDialogs : public Dialogs {
 public:
  struct Box {
    std::string text;
  };
  std::vector<Box> boxes;
  std::deque<std::string> fileNames;

  void QueueFileName(std::string name) { fileNames.push_back(std::move(name)); }
  // Every box is recorded, and any question is answered Yes, so the code paths that continue after
  // a confirmation are the ones exercised.
  Answer MessageBox(const std::string &text, const std::string &, Icon, Buttons) override {
    boxes.push_back({text});
    return Answer::Yes;
  }
  std::optional<std::string> InputBox(const std::string &, const std::string &,
                                      const std::string &) override {
    return std::nullopt;
  }
  std::string OpenFileName(const FileDialogSpec &) override { return NextName(); }
  std::string SaveFileName(const FileDialogSpec &) override { return NextName(); }

 private:
  // An empty queue gives an empty name, as a dialog that returned nothing would; each queued name
  // is used once, in order.
  std::string NextName() {
    if (fileNames.empty()) {
      return {};
    }
    std::string name = fileNames.front();
    fileNames.pop_front();
    return name;
  }
};

// A message quotes outside input short, so it stays readable whatever the input holds.
inline constexpr size_t kLongestMessage = 400;

}  // namespace vane::fuzz
