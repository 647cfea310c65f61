/*
 * Answers every Yes/No question with Yes at once and keeps no record of it; messages shown with Ok
 * or OkCancel buttons are kept in order until Take hands them over and empties the list, and
 * TakeErrors keeps only those with the Error icon.
 */
#include "vanectl/cli_dialogs.h"

namespace vane::ctl {

Answer CliDialogs::MessageBox(const std::string &text, const std::string &, Icon icon,
                              Buttons buttons) {
  switch (buttons) {
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
    case Buttons::YesNoDefaultNo:
      return Answer::Yes;
    case Buttons::Ok:
    case Buttons::OkCancel:
      break;
  }
  // Only Ok and OkCancel boxes reach this point, so Take never returns a question.
  messages_.push_back({text, icon});
  return Answer::Ok;
}

std::vector<CliDialogs::Message> CliDialogs::Take() {
  std::vector<Message> taken;
  taken.swap(messages_);
  return taken;
}

std::vector<std::string> CliDialogs::TakeErrors() {
  std::vector<std::string> errors;
  for (const Message &m : Take()) {
    if (m.icon == Icon::Error) {
      errors.push_back(m.text);
    }
  }
  return errors;
}

}  // namespace vane::ctl
