#pragma once

#include <utility>

namespace vane {

// How many operations are running. Both programs run each device or file operation to its end
// while the message loop turns, so a button can try to start a second one meanwhile; the
// caller refuses it while Busy().
class BusyCount {
 public:
  bool Busy() const { return depth_ > 0; }

 private:
  friend class BusyGuard;
  int depth_ = 0;
};

// Counts an operation as running for as long as the guard lives. A guard that refuses when busy
// takes nothing while another operation runs: check claimed() before doing anything.
class BusyGuard {
 public:
  enum class When { Always, OnlyIfIdle };

  explicit BusyGuard(BusyCount &count, When when = When::Always)
      : count_(count), claimed_(when == When::Always || !count.Busy()) {
    if (claimed_) {
      ++count_.depth_;
    }
  }
  ~BusyGuard() {
    if (claimed_) {
      --count_.depth_;
    }
  }
  BusyGuard(const BusyGuard &) = delete;
  BusyGuard &operator=(const BusyGuard &) = delete;

  bool claimed() const { return claimed_; }

 private:
  BusyCount &count_;
  bool claimed_;
};

// Runs op as an operation of count, unless one is running already: then it gives refused and
// runs nothing.
//   return IfIdle(Engine.Operations(), DeviceResult::Refused, [&] { return DoRead(true); });
template <typename Result, typename Op>
Result IfIdle(BusyCount &count, Result refused, Op &&op) {
  BusyGuard guard(count, BusyGuard::When::OnlyIfIdle);
  return guard.claimed() ? std::forward<Op>(op)() : std::move(refused);
}

}  // namespace vane
