#pragma once

namespace vane {

// The waiting dialog as device and file operations of both programs use it: shown without
// blocking, closed again by the operation, with a progress bar when the length is known.
class WaitingView {
 public:
  virtual ~WaitingView() = default;
  virtual void Show() = 0;
  virtual void Close() = 0;
  // done of total steps: writes sent, replies caught, items sent.
  virtual void SetProgress(int done, int total) = 0;
};

}  // namespace vane
