#pragma once

#include <QString>
#include <string>

#include "platform/dialogs.h"

namespace vane {

// Message, input and file boxes as Qt dialogs, owned by the active window. Texts cross in the
// encodings Dialogs gives; a box without a title carries the program's name.
class QtDialogs : public Dialogs {
 public:
  explicit QtDialogs(std::string programName);

  Answer MessageBox(const std::string &text, const std::string &title, Icon icon,
                    Buttons buttons) override;
  std::optional<std::string> InputBox(const std::string &prompt, const std::string &title,
                                      const std::string &defaultAnswer) override;
  std::string OpenFileName(const FileDialogSpec &spec) override;
  std::string SaveFileName(const FileDialogSpec &spec) override;

  // "*.DAT | *.DAT" / "All | *.*|Text | *.txt;*.lst" (description|pattern pairs) as a Qt name
  // filter list: "*.DAT (*.DAT)", "All (*.*)", "Text (*.txt *.lst)". A lone pattern is its own
  // description.
  static QString QtNameFilters(const std::string &filter);

 private:
  QString TitleOr(const std::string &title) const;
  std::string FileName(const FileDialogSpec &spec, bool save);

  std::string programName_;
};

}  // namespace vane
