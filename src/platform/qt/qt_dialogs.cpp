/*
 * Qt-backed message, input and file boxes. Each box is parented to the shared owner held by
 * OwnerWindow, run modally with exec, and watched through a QPointer. If the owner's destruction
 * deletes the box during exec, the code returns the "goes no further" answer instead of touching
 * freed memory. Message texts go through fromStdString (UTF-8), input and filter texts through
 * Latin-1, and file names through the file system's encoding. OpenFileName and SaveFileName share
 * FileName, which turns the spec's pipe-separated filter into Qt name filters with QtNameFilters.
 */
#include "platform/qt/qt_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>

#include "platform/qt/latin1.h"

namespace vane {

namespace {

// Icon::None, and any value not listed, falls through to NoIcon.
QMessageBox::Icon QtIcon(Icon icon) {
  switch (icon) {
    case Icon::Information:
      return QMessageBox::Information;
    case Icon::Error:
      return QMessageBox::Critical;
    case Icon::Question:
      return QMessageBox::Question;
    case Icon::Exclamation:
      return QMessageBox::Warning;
    case Icon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

// File names are the file system's bytes, not reader text.
QString FromFileName(const std::string &name) {
  return QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size())));
}

// A name picked in a dialog comes with Qt's "/" separators; the programs show names to people
// and hand them on as the system spells them ("C:\\Data\\reader.dat" on Windows).
std::string ToFileName(const QString &name) {
  return QFile::encodeName(QDir::toNativeSeparators(name)).toStdString();
}

// A function-local static shared by all QtDialogs instances; the QPointer turns null when the
// window is destroyed.
QPointer<QWidget> &OwnerWindow() {
  static QPointer<QWidget> owner;
  return owner;
}

}  // namespace

QtDialogs::QtDialogs(std::string programName) : programName_(std::move(programName)) {}

void QtDialogs::SetOwner(QWidget *window) {
  OwnerWindow() = window;
}

QWidget *QtDialogs::Owner() {
  return OwnerWindow().data();
}

QString QtDialogs::TitleOr(const std::string &title) const {
  // An empty title means the program's name.
  return QString::fromStdString(title.empty() ? programName_ : title);
}

Answer QtDialogs::MessageBox(const std::string &text, const std::string &title, Icon icon,
                             Buttons buttons) {
  // On the heap and watched: should its window go after all, the box goes with it, not twice.
  QPointer<QMessageBox> guarded = new QMessageBox(
      QtIcon(icon), TitleOr(title), QString::fromStdString(text), QMessageBox::NoButton, Owner());
  QMessageBox &box = *guarded;
  // Closing the box without a button counts as the answer that goes no further.
  switch (buttons) {
    case Buttons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      box.setEscapeButton(QMessageBox::Ok);
      break;
    case Buttons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box.setEscapeButton(QMessageBox::Cancel);
      break;
    case Buttons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setEscapeButton(QMessageBox::No);
      break;
    case Buttons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      box.setEscapeButton(QMessageBox::Cancel);
      break;
    case Buttons::YesNoDefaultNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(QMessageBox::No);
      box.setEscapeButton(QMessageBox::No);
      break;
  }
  const int clicked = box.exec();
  // The box was deleted with its parent while exec ran, so it gets the same answer as a close
  // without a button.
  if (guarded.isNull()) {
    return buttons == Buttons::Ok                                            ? Answer::Ok
           : buttons == Buttons::YesNo || buttons == Buttons::YesNoDefaultNo ? Answer::No
                                                                             : Answer::Cancel;
  }
  // The box is deleted explicitly because, as a child of the owner, it would otherwise live as
  // long as the owner does.
  delete guarded.data();
  // exec yields the standard button clicked. Cancel and anything unexpected fall to the mapping
  // below, e.g. YesNoCancel with Cancel gives Answer::Cancel.
  switch (clicked) {
    case QMessageBox::Ok:
      return Answer::Ok;
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    default:
      break;
  }
  if (buttons == Buttons::Ok) {
    return Answer::Ok;
  }
  return buttons == Buttons::YesNo || buttons == Buttons::YesNoDefaultNo ? Answer::No
                                                                         : Answer::Cancel;
}

std::optional<std::string> QtDialogs::InputBox(const std::string &prompt, const std::string &title,
                                               const std::string &defaultAnswer) {
  bool ok = false;
  // getText keeps its dialog on the heap and watched.
  const QString text =
      QInputDialog::getText(Owner(), TitleOr(title), QString::fromStdString(prompt),
                            QLineEdit::Normal, FromLatin1(defaultAnswer), &ok);
  // ok is false when the dialog was cancelled, so nullopt stays distinct from an entered empty
  // string.
  if (!ok) {
    return std::nullopt;
  }
  return ToLatin1(text);
}

QString QtDialogs::QtNameFilters(const std::string &filter) {
  // "All | *.*|Text | *.txt;*.lst" becomes ["All","*.*","Text","*.txt;*.lst"] once each part is
  // trimmed.
  QStringList parts = FromLatin1(filter).split(QLatin1Char('|'));
  for (QString &p : parts) {
    p = p.trimmed();
  }
  QStringList out;
  for (int i = 0; i < parts.size(); i += 2) {
    const QString description = parts[i];
    // With an odd count, the last part stands alone and serves as its own pattern, e.g. "*.DAT"
    // gives "*.DAT (*.DAT)". A pair with both parts empty, as from a trailing "|", is skipped.
    QString pattern = i + 1 < parts.size() ? parts[i + 1] : description;
    if (pattern.isEmpty()) {
      pattern = description;
    }
    if (pattern.isEmpty()) {
      continue;
    }
    // Qt separates the patterns of one filter with spaces, not semicolons.
    pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
    out << QStringLiteral("%1 (%2)").arg(description.isEmpty() ? pattern : description, pattern);
  }
  return out.join(QStringLiteral(";;"));
}

std::string QtDialogs::FileName(const FileDialogSpec &spec, bool save) {
  QPointer<QFileDialog> guarded = new QFileDialog(Owner());
  QFileDialog &dialog = *guarded;
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // Both programs ask their own question before replacing a file; a second one from the dialog
  // would make the person answer twice.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, save);
  const QString filters = QtNameFilters(spec.filter);
  if (!filters.isEmpty()) {
    // The ";;"-joined string is split back into single filters for setNameFilters.
    dialog.setNameFilters(filters.split(QStringLiteral(";;")));
  }
  if (!spec.initialFolder.empty()) {
    dialog.setDirectory(FromFileName(spec.initialFolder));
  }
  QString suffix = FromLatin1(spec.defaultExtension);
  // setDefaultSuffix takes the suffix without its dot, so ".dat" becomes "dat".
  if (suffix.startsWith(QLatin1Char('.'))) {
    suffix.remove(0, 1);
  }
  if (!suffix.isEmpty()) {
    dialog.setDefaultSuffix(suffix);
  }
  if (!spec.fileName.empty()) {
    dialog.selectFile(FromFileName(spec.fileName));
  }
  const int result = dialog.exec();
  // A dialog deleted with its owner during exec counts as cancelled.
  if (guarded.isNull()) {
    return {};
  }
  // The selection is read before the dialog is deleted.
  const QStringList picked = dialog.selectedFiles();
  delete guarded.data();
  if (result != QDialog::Accepted || picked.isEmpty()) {
    // An empty string means no file was chosen.
    return {};
  }
  return ToFileName(picked.constFirst());
}

std::string QtDialogs::OpenFileName(const FileDialogSpec &spec) {
  return FileName(spec, false);
}

std::string QtDialogs::SaveFileName(const FileDialogSpec &spec) {
  return FileName(spec, true);
}

}  // namespace vane
