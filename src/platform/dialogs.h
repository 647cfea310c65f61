#pragma once

#include <optional>
#include <string>

namespace vane {

enum class Icon { None, Information, Error, Question, Exclamation };
// YesNoDefaultNo: Yes and No with No preset, for a question whose Yes cannot be undone.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, YesNoDefaultNo };
enum class Answer { Ok, Cancel, Yes, No };

struct FileDialogSpec {
  std::string filter;            // as the program states it, e.g. "*.DAT | *.DAT"
  std::string initialFolder;     // empty: the dialog's default
  std::string defaultExtension;  // e.g. ".DAT"; empty: none
  std::string fileName;          // preset name
};

// Message boxes, input boxes and file dialogs. Texts a person only reads (messages, titles,
// prompts) are UTF-8, so a message can name a file as the file system spells it; the program's
// own texts are ASCII and reader text goes in through QuoteValue. An input box's preset and
// answer are reader text, Latin-1 bytes. File names are the file system's bytes, as the core
// passes them to the OS. An empty title means the program's name; the back-end supplies it.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual Answer MessageBox(const std::string &text, const std::string &title, Icon icon,
                            Buttons buttons) = 0;
  // nullopt when the user cancelled.
  virtual std::optional<std::string> InputBox(const std::string &prompt, const std::string &title,
                                              const std::string &defaultAnswer) = 0;
  // Empty when the user cancelled.
  virtual std::string OpenFileName(const FileDialogSpec &spec) = 0;
  virtual std::string SaveFileName(const FileDialogSpec &spec) = 0;
};

}  // namespace vane
