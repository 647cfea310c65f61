#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/fake_system.h"
#include "support/scripted_dialogs.h"
#include "support/virtual_platform.h"
#include "virtualreader/virtual_reader.h"

// Shared parts of the fault soaks: the seed and length of a run, the step journal that replays a
// failure, the faults a step runs under, and a platform whose files are written by the suite's
// real atomic writer and whose questions are answered by the run's random choices.
namespace vane::test::soak {

// Seed and number of steps: fixed for CI, VANE_SOAK_SEED and VANE_SOAK_STEPS for longer runs.
struct Plan {
  uint64_t seed = 0;
  int steps = 0;
};
Plan PlanFromEnvironment(uint64_t defaultSeed, int defaultSteps);
// The running test's full name, for the replay command.
std::string CurrentTestName();

class Random {
 public:
  explicit Random(uint64_t seed) : engine_(seed) {}
  // 0 .. n - 1.
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }
  bool Chance(int percent) { return Below(100) < percent; }
  template <typename T>
  const T &Pick(const std::vector<T> &from) {
    return from[static_cast<size_t>(Below(static_cast<int>(from.size())))];
  }
  // Index by weight.
  int Weighted(const std::vector<int> &weights);

 private:
  std::mt19937_64 engine_;
};

// What has happened so far, step by step, so a failure can be read and replayed.
class Journal {
 public:
  Journal(std::string test, Plan plan) : test_(std::move(test)), plan_(plan) {}
  void Step(const std::string &what) { steps_.push_back(what); }
  // Adds to the current step's line.
  void Note(const std::string &what) {
    if (!steps_.empty()) {
      steps_.back() += "; " + what;
    }
  }
  int StepCount() const { return static_cast<int>(steps_.size()); }
  // The seed, the command that replays the run up to this step, and every step.
  std::string Replay() const;

 private:
  std::string test_;
  Plan plan_;
  std::vector<std::string> steps_;
};

// Faults a step runs under, as the reader's faults= line would name them.
struct FaultSet {
  std::string text = "none";
  // The reader stores something else than it is sent, or nothing reaches it, without a word to
  // the program. Until the programs read back what they programmed, a programming reported as
  // done under such faults is not held against them.
  bool storesUntruthfully = false;
};
// Chooses the faults of one step (none about half of the time) and switches them on.
// expensiveBusy: a controller busy for good may be chosen (it costs every byte the whole poll).
FaultSet ChooseFaults(Random &random, ReaderFaults &faults, size_t memorySize, bool expensiveBusy);

// Dialogs whose questions, input boxes and file dialogs take what the step queued, with random
// answers to the questions it did not foresee. Every box is recorded as ScriptedDialogs does.
class SoakDialogs : public ScriptedDialogs {
 public:
  explicit SoakDialogs(Random &random) : random_(random) {}
  Answer MessageBox(const std::string &text, const std::string &title, Icon icon,
                    Buttons buttons) override;
  // Answers of the step's questions, by text; a question not named gets a random answer.
  std::map<std::string, Answer> answers;
  bool Shown(const std::string &text) const;
  bool AnyError() const;
  // Forgets everything a step left over.
  void NewStep();

 private:
  Random &random_;
};

// The test file system with the suite's one atomic writer: a save that fails leaves the old file
// and no temporary file behind.
class SoakSystem : public FakeSystem {
 public:
  using FakeSystem::FakeSystem;
  bool ReplaceFile(const std::string &path, const std::string &content) override;
};

// Files the soak watches: each must always hold its last known content or, while a step saves
// over it, that step's new content, whole.
class WatchedFiles {
 public:
  void Watch(const std::string &path);
  // The content a running save may leave (besides the old one).
  void Expect(const std::string &path, const std::string &content) { pending_[path] = content; }
  // Checks every file; empty when all hold one of their allowed contents. Takes the content
  // found as the new known one. savedPaths must hold the new content (the step reported the
  // save done), failedPaths the old one (it reported a failure, or the save was not made).
  std::string Check(const std::vector<std::string> &savedPaths,
                    const std::vector<std::string> &failedPaths);
  // Leftovers of a writer (hidden temporary files) in the folder.
  static std::string Leftovers(const std::string &folder);

 private:
  std::map<std::string, std::optional<std::string>> known_;
  std::map<std::string, std::string> pending_;
  std::vector<std::string> order_;
};

// A fresh folder, removed with the object, on a memory file system where there is one: the
// reader rewrites its state file after every setting it stores and each rewrite is flushed to
// the disk, which on a disk would make the run wait for the disk rather than test anything.
class SoakFolder {
 public:
  SoakFolder();
  ~SoakFolder();
  SoakFolder(const SoakFolder &) = delete;
  SoakFolder &operator=(const SoakFolder &) = delete;
  const std::string &path() const { return path_; }

 private:
  std::string path_;
};

// The state file of the reader must hold exactly what the reader holds, so that a restart or
// the hand-over to the next program finds the same reader. Empty when it does.
std::string StateFileMismatch(const std::string &path, const ReaderState &state);

std::string Hex(const std::vector<uint8_t> &bytes);
// The first byte where two configurations differ, for a failure message.
std::string FirstDifference(const std::vector<uint8_t> &expected,
                            const std::vector<uint8_t> &actual);

}  // namespace vane::test::soak
