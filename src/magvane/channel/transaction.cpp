#include "magvane/channel/transaction.h"

#include "common/delay.h"

namespace vane::magvane {

TransactionEngine::TransactionEngine(PortIo &port, KeyboardHook &hook, Clock &clock)
    : port_(port), hook_(hook), clock_(clock) {}

TransactionEngine::~TransactionEngine() = default;

void TransactionEngine::ResetTransaction() {
  if (running_) {
    return;  // the running transaction still reads its queue and capture
  }
  Queue.length = 0;
  queueOverflow_ = false;
  Capture.ReleaseCount = 0;
  Capture.PressCount = 0;
  for (int i = 0; i < kResetKeepsFrom; ++i) {
    Capture.ReleaseCodes[i] = 0;
  }
}

bool TransactionEngine::QueuePortWrite(int16_t port, int32_t value, uint8_t width) {
  if (running_) {
    return false;
  }
  if (Queue.length < 0 || Queue.length >= kQueueCells) {
    queueOverflow_ = true;
    return false;
  }
  Queue.entries[Queue.length] = QueuedWrite{port, value, width};
  ++Queue.length;
  return true;
}

void TransactionEngine::Report(int done, int total) {
  if (progress_) {
    progress_(done, total);
  }
}

bool TransactionEngine::RunTransaction(int32_t expected) {
  // A transaction started from the message loop while one runs would share the queue and the
  // capture with it; a queue that overflowed would send a truncated frame.
  lastRefused_ = running_ || queueOverflow_;
  if (lastRefused_) {
    return false;
  }
  running_ = true;
  // Counted as running also when no operation claimed the engine (the launcher's connect).
  BusyGuard running(operations_);

  port_.InitializeWinIo();  // a library that is not ready ends as a time-out
  CaptureActive = true;
  bool hooked = hook_.Install([this](int32_t code, uint32_t wParam, uint32_t lParam) {
    return ReplyHook(code, wParam, lParam);
  });

  const int32_t writes = Queue.length;
  for (int32_t i = 0; i < writes; ++i) {
    const QueuedWrite &w = Queue.entries[i];
    port_.SetPortVal(static_cast<uint16_t>(w.port), static_cast<uint32_t>(w.value), w.width);
    Report(i + 1, writes);
    DelayMs(clock_, WriteDelayMs);
  }
  port_.ShutdownWinIo();

  bool result = false;
  if (expected >= 1) {
    result = WaitForReplies(expected) == expected;
  }

  if (hooked) {
    hook_.Remove();
  }
  CaptureActive = false;
  running_ = false;
  lastRefused_ = false;
  if (after_) {
    after_();
  }
  // Presses come from keys typed during the transaction, never from the device: they neither
  // make a failed wait a success nor spoil a good one.
  return result;
}

Timer &TransactionEngine::ReplyTimer() {
  if (timerSource_ != nullptr) {
    return timerSource_->ReplyTimer();
  }
  if (!ownTimer_) {
    ownTimer_ = clock_.CreateTimer();
  }
  return *ownTimer_;
}

int32_t TransactionEngine::WaitForReplies(int32_t expected) {
  WaitPending = true;
  // The first request may load the main menu window; the hook stays armed meanwhile.
  Timer &timer = ReplyTimer();
  timer.OnTick([this] { WaitPending = false; });
  timer.SetInterval(expected == 128 || expected == 256 ? kBlockWaitMs : kShortWaitMs);
  timer.SetEnabled(true);

  int32_t reported = -1;
  do {
    clock_.Turn();
    if (Capture.ReleaseCount != reported) {
      reported = Capture.ReleaseCount;
      Report(reported < expected ? reported : expected, expected);
    }
    if (Capture.ReleaseCount >= expected) {
      timer.SetEnabled(false);
      WaitPending = false;
      return expected;
    }
  } while (WaitPending);

  timer.SetEnabled(false);
  return 0;
}

int32_t TransactionEngine::ReplyHook(int32_t code, uint32_t wParam, uint32_t lParam) {
  if (code != kHookAction || !CaptureActive) {
    return hook_.CallNext(code, wParam, lParam);
  }
  if ((lParam & kKeyReleaseBit) == 0) {
    ++Capture.PressCount;
    return kHookSwallow;
  }
  // lParam / 65536 to the nearest whole number, cut to 8 bits: the scan code for any repeat
  // count below 32768.
  const int64_t signedParam = static_cast<int32_t>(lParam);
  const int32_t scan = static_cast<int32_t>(((signedParam + 32768) >> 16) & 0xFF);
  // Beyond the last cell the release is swallowed and dropped.
  if (Capture.ReleaseCount >= 0 && Capture.ReleaseCount < kReleaseCells) {
    Capture.ReleaseCodes[Capture.ReleaseCount] = scan;
    if (scan < kFirstUncountedCode) {
      ++Capture.ReleaseCount;
    }
  }
  return kHookSwallow;
}

void TransactionEngine::DecodeReplyBytes(int32_t count) {
  const int32_t limit = kReleaseCells / 2 < kReplyByteCells ? kReleaseCells / 2 : kReplyByteCells;
  for (int32_t k = 0; k < count && k < limit; ++k) {
    ReplyBytes[k] = static_cast<uint8_t>(((Capture.ReleaseCodes[2 * k] << 4) & 0xF0) |
                                         (Capture.ReleaseCodes[2 * k + 1] & 0x0F));
  }
}

}  // namespace vane::magvane
