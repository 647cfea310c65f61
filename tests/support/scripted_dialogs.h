#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace vane {

// Dialogs for tests: records every box and answers from queues. A message box with no queued
// answer gets Ok for an Ok box and Yes otherwise; an input box with no queued answer is
// cancelled; a file dialog with no queued name is cancelled.
class ScriptedDialogs : public Dialogs {
 public:
  struct Box {
    std::string text;
    std::string title;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
  };
  struct Input {
    std::string prompt;
    std::string title;
    std::string defaultAnswer;
  };
  struct FileRequest {
    bool save = false;
    FileDialogSpec spec;
  };

  Answer MessageBox(const std::string &text, const std::string &title, Icon icon,
                    Buttons buttons) override;
  std::optional<std::string> InputBox(const std::string &prompt, const std::string &title,
                                      const std::string &defaultAnswer) override;
  std::string OpenFileName(const FileDialogSpec &spec) override;
  std::string SaveFileName(const FileDialogSpec &spec) override;

  void QueueAnswer(Answer a) { answers_.push_back(a); }
  void QueueInput(std::optional<std::string> text) { inputs_.push_back(std::move(text)); }
  void QueueFileName(std::string name) { fileNames_.push_back(std::move(name)); }

  std::vector<Box> boxes;
  std::vector<Input> inputBoxes;
  std::vector<FileRequest> fileRequests;

  // Texts of all message boxes shown so far, in order.
  std::vector<std::string> Texts() const;
  void Clear();

 private:
  std::string NextFileName(bool save, const FileDialogSpec &spec);
  std::deque<Answer> answers_;
  std::deque<std::optional<std::string>> inputs_;
  std::deque<std::string> fileNames_;
};

}  // namespace vane
