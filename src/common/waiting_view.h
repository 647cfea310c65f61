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

// The waiting view an operation reports to, if it was given one: without one, showing, closing
// and progress do nothing.
class WaitingSlot {
 public:
  void Set(WaitingView *view) { view_ = view; }
  void Show() {
    if (view_ != nullptr) {
      view_->Show();
    }
  }
  void Close() {
    if (view_ != nullptr) {
      view_->Close();
    }
  }
  void SetProgress(int done, int total) {
    if (view_ != nullptr) {
      view_->SetProgress(done, total);
    }
  }

 private:
  WaitingView *view_ = nullptr;
};

}  // namespace vane
