#pragma once

#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace vane::ctl {

// The boxes of the shared core as a command line sees them. There is nobody to ask: the command
// the person typed is the answer, so every question is answered Yes; the messages are kept for
// the command to report as it sees fit.
class CliDialogs : public Dialogs {
 public:
  struct Message {
    std::string text;
    Icon icon;
  };

  Answer MessageBox(const std::string &text, const std::string &title, Icon icon,
                    Buttons buttons) override;
  std::optional<std::string> InputBox(const std::string &, const std::string &,
                                      const std::string &) override {
    return std::nullopt;
  }
  std::string OpenFileName(const FileDialogSpec &) override { return {}; }
  std::string SaveFileName(const FileDialogSpec &) override { return {}; }

  // Messages shown since the last Take, oldest first.
  std::vector<Message> Take();
  // The error messages among them, taken as well.
  std::vector<std::string> TakeErrors();

 private:
  std::vector<Message> messages_;
};

}  // namespace vane::ctl
