#pragma once

#include <cstdio>
#include <string>

#include "common/waiting_view.h"

namespace vane::ctl {

// The progress of a transfer as one line on standard error, rewritten in place: "bytes sent 120
// of 267", "keys caught 40 of 256", "items written 12 of 77". Silent unless switched on (standard
// error is a terminal and --quiet was not given).
class ProgressLine : public WaitingView {
 public:
  ProgressLine(bool enabled, std::FILE *out = stderr) : enabled_(enabled), out_(out) {}
  ~ProgressLine() override { Close(); }

  // What the next numbers count ("bytes sent", "keys caught", "items written").
  void SetUnit(std::string unit) { unit_ = std::move(unit); }
  void Show() override {}
  void Close() override;
  void SetProgress(int done, int total) override;

 private:
  bool enabled_;
  std::FILE *out_;
  std::string unit_ = "done";
  size_t shown_ = 0;  // length of the line on the terminal
};

}  // namespace vane::ctl
