#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>

#include "platform/dialogs.h"

namespace vane {

// Message, input and file boxes as Qt dialogs. Texts cross in the encodings Dialogs gives; a box
// without a title carries the program's name.
//
// A box belongs to the program's main window (SetOwner), never to whichever window is active:
// that may be one that deletes itself on close, and it would take the box with it while the box
// waits for its answer. Without a main window alive a box has no parent; it is modal all the
// same. A box whose window goes all the same ends as if closed without a button.
class QtDialogs : public Dialogs {
 public:
  explicit QtDialogs(std::string programName);

  // The window every box of the program belongs to from now on; tracked, so a main window
  // that goes leaves the boxes without a parent rather than with a dangling one.
  static void SetOwner(QWidget *window);
  static QWidget *Owner();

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
