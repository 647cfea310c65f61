/*
 * Records each call in a public list before answering from its own queue, so a test sees every box
 * even after the queued answers run out.
 */
#include "support/scripted_dialogs.h"

namespace vane {

Answer ScriptedDialogs::MessageBox(const std::string &text, const std::string &title, Icon icon,
                                   Buttons buttons) {
  boxes.push_back({text, title, icon, buttons});
  // Queued answers are taken in order whatever the box's text, so the queue must match the order
  // in which the program asks.
  if (!answers_.empty()) {
    Answer a = answers_.front();
    answers_.pop_front();
    return a;
  }
  return buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
}

std::optional<std::string> ScriptedDialogs::InputBox(const std::string &prompt,
                                                     const std::string &title,
                                                     const std::string &defaultAnswer) {
  inputBoxes.push_back({prompt, title, defaultAnswer});
  // A queued nullopt also cancels the input box.
  if (inputs_.empty()) {
    return std::nullopt;
  }
  auto text = std::move(inputs_.front());
  inputs_.pop_front();
  return text;
}

std::string ScriptedDialogs::OpenFileName(const FileDialogSpec &spec) {
  return NextFileName(false, spec);
}

std::string ScriptedDialogs::SaveFileName(const FileDialogSpec &spec) {
  return NextFileName(true, spec);
}

std::string ScriptedDialogs::NextFileName(bool save, const FileDialogSpec &spec) {
  fileRequests.push_back({save, spec});
  if (fileNames_.empty()) {
    return {};  // as if the person cancelled
  }
  std::string name = std::move(fileNames_.front());
  fileNames_.pop_front();
  return name;
}

std::vector<std::string> ScriptedDialogs::Texts() const {
  std::vector<std::string> out;
  out.reserve(boxes.size());
  for (const auto &b : boxes) {
    out.push_back(b.text);
  }
  return out;
}

// Only the records are cleared; answers still queued carry over.
void ScriptedDialogs::Clear() {
  boxes.clear();
  inputBoxes.clear();
  fileRequests.clear();
}

}  // namespace vane
