#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "common/busy.h"
#include "platform/clock.h"
#include "platform/keyboard_hook.h"
#include "platform/port_io.h"

namespace vane::magvane {

inline constexpr int kQueueCells = 651;      // CommandQueue entries 0 to 650
inline constexpr int kReleaseCells = 1401;   // ReleaseCodes cells 0 to 1400
inline constexpr int kReplyByteCells = 513;  // ReplyBytes cells 0 to 512
inline constexpr int kResetKeepsFrom = 101;  // ResetTransaction clears ReleaseCodes below this
inline constexpr int32_t kFirstUncountedCode = 241;  // release codes from here on are not counted
inline constexpr uint32_t kShortWaitMs = 2000;       // reply time-out for detection and version
inline constexpr uint32_t kBlockWaitMs = 5000;       // reply time-out for 128 or 256 releases
inline constexpr int32_t kHookSwallow = 2;           // hook result: the event reaches no window

struct QueuedWrite {
  int16_t port = 0;
  int32_t value = 0;  // at width 1 only the low byte reaches the port
  uint8_t width = 1;
};

struct CommandQueue {
  std::array<QueuedWrite, kQueueCells> entries{};
  int32_t length = 0;
};

struct ReplyCapture {
  std::array<int32_t, kReleaseCells> ReleaseCodes{};
  int32_t ReleaseCount = 0;
  int32_t PressCount = 0;
};

// Where the reply timer comes from. In the program it is Timer1 of the main menu window, and
// the first request loads that window (hidden), which runs its load sequence.
class ReplyTimerSource {
 public:
  virtual ~ReplyTimerSource() = default;
  virtual Timer &ReplyTimer() = 0;
};

// Magvane's single transaction engine: one queue, one capture, one pair of flags.
class TransactionEngine {
 public:
  TransactionEngine(PortIo &port, KeyboardHook &hook, Clock &clock);
  ~TransactionEngine();
  TransactionEngine(const TransactionEngine &) = delete;
  TransactionEngine &operator=(const TransactionEngine &) = delete;

  // Without a source the engine uses a timer of its own from the clock.
  void SetReplyTimerSource(ReplyTimerSource *source) { timerSource_ = source; }
  // Called with (writes sent, writes queued) after every write, and with (releases caught,
  // releases awaited) while a wait sees the count grow.
  void SetProgress(std::function<void(int done, int total)> progress) {
    progress_ = std::move(progress);
  }
  // Runs at the end of every transaction that ran, once the hook is removed.
  void SetAfterTransaction(std::function<void()> after) { after_ = std::move(after); }

  CommandQueue Queue;
  ReplyCapture Capture;
  std::array<uint8_t, kReplyByteCells> ReplyBytes{};
  int32_t WriteDelayMs = 0;
  bool CaptureActive = false;
  bool WaitPending = false;

  // Both do nothing while a transaction runs.
  void ResetTransaction();
  // False (and the next RunTransaction refuses) when the queue is full.
  bool QueuePortWrite(int16_t port, int32_t value, uint8_t width);
  // True when `expected` releases (1 or more) arrived before the time-out; key presses caught
  // meanwhile do not change the outcome. With expected 0 the writes go out, nothing is awaited
  // and the result is false. Refused (false, nothing written) while another transaction runs or
  // after a refused QueuePortWrite.
  bool RunTransaction(int32_t expected);
  // Whether the last RunTransaction was refused rather than run.
  bool LastRunRefused() const { return lastRefused_; }
  // The reached count, or 0 on time-out.
  int32_t WaitForReplies(int32_t expected);
  int32_t ReplyHook(int32_t code, uint32_t wParam, uint32_t lParam);
  // ReplyBytes[k] from ReleaseCodes[2k] (high nibble) and [2k + 1] (low nibble).
  void DecodeReplyBytes(int32_t count);

  // A device operation (one or more transactions with their pauses) is running. Operations
  // started from the message loop meanwhile are refused.
  bool Busy() const { return operations_.Busy(); }
  // A transaction is between its first write and the end of its wait.
  bool InTransaction() const { return running_; }
  // The operations running; a transaction counts as one while it runs.
  BusyCount &Operations() { return operations_; }

 private:
  Timer &ReplyTimer();
  void Report(int done, int total);

  PortIo &port_;
  KeyboardHook &hook_;
  Clock &clock_;
  ReplyTimerSource *timerSource_ = nullptr;
  std::unique_ptr<Timer> ownTimer_;
  std::function<void(int, int)> progress_;
  std::function<void()> after_;
  bool running_ = false;
  bool queueOverflow_ = false;
  bool lastRefused_ = false;
  BusyCount operations_;
};

}  // namespace vane::magvane
