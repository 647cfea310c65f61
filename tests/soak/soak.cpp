/*
 * Shared machinery for the soak tests: the run plan read from the environment, weighted random
 * choice, a replayable journal, per-step reader faults, scripted dialogs, a file system whose
 * replaces can be made to fail, checks on watched files and leftovers, a scratch folder, and
 * byte-difference reports. A soak makes a SoakFolder, then each step calls ChooseFaults and
 * SoakDialogs::NewStep. Before a save, files get Watch and Expect; after the step,
 * WatchedFiles::Check and StateFileMismatch compare what is on disk with what was expected.
 */
#include "soak.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include <random>

#include "platform/native.h"
#include "support/support.h"

namespace vane::test::soak {

namespace fs = std::filesystem;

// An unset or empty variable keeps the default; text that is not a number parses as 0.
Plan PlanFromEnvironment(uint64_t defaultSeed, int defaultSteps) {
  Plan plan{defaultSeed, defaultSteps};
  if (const char *seed = std::getenv("VANE_SOAK_SEED"); seed != nullptr && *seed != '\0') {
    plan.seed = std::strtoull(seed, nullptr, 10);
  }
  if (const char *steps = std::getenv("VANE_SOAK_STEPS"); steps != nullptr && *steps != '\0') {
    plan.steps = static_cast<int>(std::strtol(steps, nullptr, 10));
  }
  return plan;
}

std::string CurrentTestName() {
  const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Returns "*" when no test is running, which as a gtest filter matches every test.
  return info == nullptr ? "*" : std::string(info->test_suite_name()) + "." + info->name();
}

// Rolls once over the sum of the weights and walks down the list; with weights {10, 14, 12}, a
// roll of 20 passes the first (20 ≥ 10, leaving 10) and lands on index 1. A weight of 0 can never
// be chosen.
int Random::Weighted(const std::vector<int> &weights) {
  int total = 0;
  for (int w : weights) {
    total += w;
  }
  int roll = Below(total);
  for (size_t i = 0; i < weights.size(); ++i) {
    if (roll < weights[i]) {
      return static_cast<int>(i);
    }
    roll -= weights[i];
  }
  return static_cast<int>(weights.size()) - 1;
}

std::string Journal::Replay() const {
  std::ostringstream out;
  // The failing step's count becomes VANE_SOAK_STEPS, so the replay command stops at the step that
  // failed.
  out << "Soak " << test_ << " failed at step " << steps_.size() << " of " << plan_.steps
      << ", seed " << plan_.seed << ".\nReplay: VANE_SOAK_SEED=" << plan_.seed
      << " VANE_SOAK_STEPS=" << steps_.size() << " vane_soak_tests --gtest_filter='" << test_
      << "'\nSteps:\n";
  for (size_t i = 0; i < steps_.size(); ++i) {
    out << "  " << i + 1 << ". " << steps_[i] << "\n";
  }
  return out.str();
}

FaultSet ChooseFaults(Random &random, ReaderFaults &faults, size_t memorySize, bool expensiveBusy) {
  // Resets every fault, so nothing carries over from an earlier step.
  faults = ReaderFaults{};
  FaultSet set;
  std::vector<std::string> names;
  // A reply is at most 258 keys long; a key index beyond it leaves the reply whole.
  constexpr int kKeyIndexes = 300;
  // No fault half of the time, one fault 42.5% of the time and two 7.5% of the time; two draws may
  // pick the same kind.
  const int count = random.Chance(50) ? 0 : (random.Chance(85) ? 1 : 2);
  for (int i = 0; i < count; ++i) {
    // The weight for never-ending busy is 0 unless expensiveBusy is set.
    switch (random.Weighted({10, 14, 12, 10, expensiveBusy ? 3 : 0, 10, 10, 3})) {
      case 0:
        faults.silent = true;
        names.push_back("silent");
        break;
      case 1: {
        const int n = random.Below(kKeyIndexes);
        faults.dropReplyKey = n;
        faults.everyReply = true;
        names.push_back("drop-key=" + std::to_string(n));
        break;
      }
      case 2: {
        const int n = random.Below(kKeyIndexes);
        faults.strayKeys.emplace_back(n, KeyStroke{0x1E, 0x41, false});
        faults.everyReply = true;
        names.push_back("stray-key=" + std::to_string(n));
        break;
      }
      case 3: {
        const int n = random.Pick(std::vector<int>{1, 3, 40, 5000});
        faults.busyReads = n;
        names.push_back("busy=" + std::to_string(n));
        break;
      }
      case 4:
        faults.busyForever = true;
        names.push_back("busy");
        break;
      case 5:
        faults.ignoreProgram = true;
        // Ignore-program, corrupt and no-driver each mark the set as storing untruthfully, which
        // relaxes some checks in the soak.
        set.storesUntruthfully = true;
        names.push_back("ignore-program");
        break;
      case 6: {
        const int n = random.Below(static_cast<int>(memorySize));
        faults.corruptBytes.push_back(n);
        set.storesUntruthfully = true;
        names.push_back("corrupt=" + std::to_string(n));
        break;
      }
      default:
        faults.libraryFails = true;
        set.storesUntruthfully = true;
        names.push_back("no-driver");
        break;
    }
  }
  // With no fault chosen, the text keeps FaultSet's default; otherwise it is the names joined by
  // commas.
  if (!names.empty()) {
    set.text.clear();
    for (const std::string &n : names) {
      set.text += (set.text.empty() ? "" : ",") + n;
    }
  }
  return set;
}

Answer SoakDialogs::MessageBox(const std::string &text, const std::string &title, Icon icon,
                               Buttons buttons) {
  boxes.push_back({text, title, icon, buttons});
  // A box with only OK returns OK; any other box takes the step's scripted answer for its exact
  // text first, and otherwise a random answer suited to its buttons.
  if (buttons == Buttons::Ok) {
    return Answer::Ok;
  }
  if (auto it = answers.find(text); it != answers.end()) {
    return it->second;
  }
  switch (buttons) {
    case Buttons::OkCancel:
      return random_.Chance(50) ? Answer::Ok : Answer::Cancel;
    case Buttons::YesNoCancel:
      return random_.Pick(std::vector<Answer>{Answer::Yes, Answer::No, Answer::Cancel});
    default:
      return random_.Chance(60) ? Answer::Yes : Answer::No;
  }
}

bool SoakDialogs::Shown(const std::string &text) const {
  for (const Box &b : boxes) {
    if (b.text == text) {
      return true;
    }
  }
  return false;
}

bool SoakDialogs::AnyError() const {
  for (const Box &b : boxes) {
    if (b.icon == Icon::Error) {
      return true;
    }
  }
  return false;
}

void SoakDialogs::NewStep() {
  Clear();
  answers.clear();
  // Inputs and file names a step queued but did not use must not reach the next step.
  while (!OpenFileName({}).empty()) {
  }
  while (InputBox("", "", "").has_value()) {
  }
  Clear();
}

bool SoakSystem::ReplaceFile(const std::string &path, const std::string &content) {
  const std::string to = Resolve(path);
  // A listed path fails without touching the file; any other path is replaced atomically.
  if (failingReplaces.count(to) != 0) {
    return false;
  }
  return ReplaceFileAtomically(to, content);
}

namespace {

// Anything that is not a regular file, including a missing path or a folder, reads as no content.
std::optional<std::string> Content(const std::string &path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    return std::nullopt;
  }
  return ReadWholeFile(path);
}

std::string Describe(const std::optional<std::string> &content) {
  return content ? std::to_string(content->size()) + " bytes" : "no file";
}

}  // namespace

void WatchedFiles::Watch(const std::string &path) {
  // Watching an existing path again keeps its place in the order but retakes its content.
  if (known_.count(path) == 0) {
    order_.push_back(path);
  }
  known_[path] = Content(path);
}

std::string WatchedFiles::Check(const std::vector<std::string> &savedPaths,
                                const std::vector<std::string> &failedPaths) {
  std::string problems;
  auto listed = [](const std::vector<std::string> &list, const std::string &p) {
    return std::find(list.begin(), list.end(), p) != list.end();
  };
  for (const std::string &path : order_) {
    const std::optional<std::string> now = Content(path);
    const std::optional<std::string> &old = known_[path];
    const auto pending = pending_.find(path);
    // New means a save of this step was expected for the path and the file now holds exactly those
    // bytes.
    const bool isNew = pending != pending_.end() && now == pending->second;
    // A reported save must leave the new bytes, a failed save must leave the old ones, and any
    // other watched file may hold either one, whole.
    if (listed(savedPaths, path) && !isNew) {
      problems += path + ": a save was reported done but the file holds " + Describe(now) +
                  " instead of the " + std::to_string(pending->second.size()) + " bytes saved. ";
    } else if (listed(failedPaths, path) && now != old) {
      problems += path + ": a failed save changed the file (" + Describe(old) + " before, " +
                  Describe(now) + " now). ";
    } else if (now != old && !isNew) {
      problems += path + ": the file is neither the old one nor the new one, whole (" +
                  Describe(old) + " before, " + Describe(now) + " now). ";
    }
    // The current content becomes the baseline for the next step, and the expectations are
    // dropped.
    known_[path] = now;
  }
  pending_.clear();
  return problems;
}

std::string WatchedFiles::Leftovers(const std::string &folder) {
  std::string found;
  std::error_code ec;
  for (const auto &entry : fs::recursive_directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.empty() && name[0] == '.') {
      found += entry.path().string() + " ";
    }
  }
  return found;
}

SoakFolder::SoakFolder() {
  std::error_code ec;
  std::vector<fs::path> bases;
#ifndef _WIN32
  // The soak rewrites its state files many thousands of times: in memory where there is room.
  if (fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0) {
    bases.emplace_back("/dev/shm");
  }
#endif
  bases.push_back(fs::temp_directory_path());
  std::random_device random;
  for (const fs::path &base : bases) {
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      const fs::path folder = base / ("vane-soak-" + std::to_string(random()));
      if (fs::create_directory(folder, ec)) {
        path_ = folder.string();
      }
    }
  }
  if (path_.empty()) {
    ADD_FAILURE() << "no folder for the soak under " << bases.back().string();
  }
}

SoakFolder::~SoakFolder() {
  std::error_code ec;
  // Errors are ignored, so an empty or vanished path does not throw.
  fs::remove_all(path_, ec);
}

std::string StateFileMismatch(const std::string &path, const ReaderState &state) {
  std::ostringstream err;
  const ReaderState onDisk = LoadReaderState(path, err);
  // Any message from loading the file counts as a mismatch; firmware and version are checked
  // before memory.
  if (!err.str().empty()) {
    return "reading the state file said: " + err.str();
  }
  if (onDisk.firmware != state.firmware || onDisk.version != state.version) {
    return "the state file names firmware " + onDisk.firmware + " \"" + onDisk.version +
           "\", the reader is " + state.firmware + " \"" + state.version + "\"";
  }
  if (onDisk.memory != state.memory) {
    return "the state file's memory differs from the reader's: " +
           FirstDifference(state.memory, onDisk.memory);
  }
  return {};
}

// Two uppercase digits per byte, high nibble first; {0xAB, 0x05} gives "AB05".
std::string Hex(const std::vector<uint8_t> &bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
  return out;
}

std::string FirstDifference(const std::vector<uint8_t> &expected,
                            const std::vector<uint8_t> &actual) {
  if (expected.size() != actual.size()) {
    return std::to_string(expected.size()) + " bytes expected, " + std::to_string(actual.size()) +
           " held";
  }
  int differing = 0;
  size_t first = 0;
  // Scans downward, so first ends at the lowest differing index; for expected {1,2,3} and held
  // {1,9,8}, it reports 2 byte(s) differ, the first being byte 1: 02 expected, 09 held.
  for (size_t i = expected.size(); i-- > 0;) {
    if (expected[i] != actual[i]) {
      ++differing;
      first = i;
    }
  }
  if (differing == 0) {
    return "no difference";
  }
  return std::to_string(differing) + " byte(s) differ, the first is byte " + std::to_string(first) +
         ": " + Hex({expected[first]}) + " expected, " + Hex({actual[first]}) + " held";
}

}  // namespace vane::test::soak
