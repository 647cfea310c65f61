/*
 * Redraws one status line in place with a carriage return and blanks it on Close.
 */
#include "vanectl/progress.h"

namespace vane::ctl {

void ProgressLine::SetProgress(int done, int total) {
  if (!enabled_) {
    return;
  }
  const std::string line = unit_ + " " + std::to_string(done) + " of " + std::to_string(total);
  // Pads over a longer previous line: after "bytes sent 120 of 267" (21 characters), a
  // 20-character line gets one space.
  const size_t pad = shown_ > line.size() ? shown_ - line.size() : 0;
  std::fprintf(out_, "\r%s%s", line.c_str(), std::string(pad, ' ').c_str());
  std::fflush(out_);
  shown_ = line.size();
}

void ProgressLine::Close() {
  if (enabled_ && shown_ > 0) {
    // Resetting shown_ makes a second Close do nothing.
    std::fprintf(out_, "\r%s\r", std::string(shown_, ' ').c_str());
    std::fflush(out_);
    shown_ = 0;
  }
}

}  // namespace vane::ctl
