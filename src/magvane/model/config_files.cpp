/*
 * Moves the configuration image between files and ConfigTables. Opening checks that the chosen
 * file exists and reads it under a size cap through ReadConfigFile. It then takes the file either
 * as the 512-byte old binary form or as image text, and only on success spreads the image into the
 * working tables with DeviceSettings. Saving asks before overwriting, collects the working tables
 * into a copy, writes that copy's image as text with one value per line, and stores the image back
 * only after a good write. Each step returns an error text, empty on success, which the
 * dialog-level functions show in a message box.
 */
#include "magvane/model/config_files.h"

#include "common/text.h"

namespace vane::magvane {

namespace {

constexpr int kOldFormCells = 128;

// Commas, blanks and line ends all split fields, so "1,2" and "1 2" give the same two values, and
// a run of separators counts as one split.
bool IsSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',';
}

// One field as a signed 32-bit number, or false.
bool ParseField(const std::string &field, int32_t &value) {
  // Fields come from runs of non-separator characters, so a field is never empty here; a lone "-"
  // or "+" is refused by the check after the sign.
  size_t i = 0;
  bool negative = false;
  if (field[i] == '-' || field[i] == '+') {
    negative = field[i] == '-';
    ++i;
  }
  if (i == field.size()) {
    return false;
  }
  // Digits build up in 64 bits and stop once past 2^31, so a long digit string cannot overflow.
  // 2^31 itself is let through so that "-2147483648" becomes INT32_MIN, while "+2147483648" is
  // refused by the range check after the sign.
  int64_t v = 0;
  for (; i < field.size(); ++i) {
    if (field[i] < '0' || field[i] > '9') {
      return false;
    }
    v = v * 10 + (field[i] - '0');
    if (v > int64_t{1} << 31) {
      return false;
    }
  }
  v = negative ? -v : v;
  if (v < INT32_MIN || v > INT32_MAX) {
    return false;
  }
  value = static_cast<int32_t>(v);
  return true;
}

std::string Quoted(const std::string &path) {
  return "\"" + path + "\"";
}

std::string CannotRead(const std::string &path) {
  return "The file " + Quoted(path) + " cannot be read.";
}

// Reads the bytes as 128 little-endian values: bytes 01 02 00 00 give 0x0201, which is 513. The
// caller passes content only when it is exactly kOldFormBytes long, so every read stays in bounds.
void TakeOldForm(const std::string &content, ConfigTables &tables) {
  auto &msr = tables.MsrTable;
  for (int i = 0; i < kOldFormCells; ++i) {
    const auto *b = reinterpret_cast<const unsigned char *>(content.data() + 4 * i);
    const uint32_t u = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                       (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    msr[i] = static_cast<int32_t>(u);
  }
  // In the 2.00 layout, the three characters from cells 50..52 go to 3..5 and those from 53..55 go
  // to 11..13. Cells 6..10 and 14..18 are cleared, so each eight-cell field ends after its three
  // characters.
  if (tables.Fw200Mode) {
    // The form carries the 3-character data preamble and postamble at 50 and 53.
    for (int k = 0; k < 3; ++k) {
      msr[kLayout200.preambleStart + k] = msr[kLayout190.preambleStart + k];
      msr[kLayout200.postambleStart + k] = msr[kLayout190.postambleStart + k];
    }
    for (int k = 3; k < kLayout200.preambleLength; ++k) {
      msr[kLayout200.preambleStart + k] = 0;
      msr[kLayout200.postambleStart + k] = 0;
    }
  }
  // Only image cells 1792..1919 change. The rest of the MSR area and ImageFlags keep what the
  // image held, and DeviceSettings later copies all of it into MsrTable.
  for (int i = 0; i < kOldFormCells; ++i) {
    tables.ConfigImage[kMsrAreaStart + i] = msr[i];
  }
}

}  // namespace

std::string ParseImageText(const std::string &content, ImageCells &target) {
  // Values go into a local array, so target changes only when all 2050 values were read.
  ImageCells cells{};
  int n = 0;
  size_t pos = 0;
  while (n < kImageCells) {
    while (pos < content.size() && IsSeparator(content[pos])) {
      ++pos;
    }
    if (pos >= content.size()) {
      break;
    }
    size_t end = pos;
    while (end < content.size() && !IsSeparator(content[end])) {
      ++end;
    }
    const std::string field = content.substr(pos, end - pos);
    // n + 1 numbers the values from 1 in the message, so a bad first value is reported as value 1.
    if (!ParseField(field, cells[n])) {
      return "value " + std::to_string(n + 1) + " (\"" + ValueForMessage(field) +
             "\") is not a 32-bit number";
    }
    ++n;
    pos = end;
  }
  if (n < kImageCells) {
    return "it holds only " + std::to_string(n) + " of " + std::to_string(kImageCells) + " values";
  }
  target = cells;
  return {};
}

namespace {

std::string TakeImageText(const std::string &path, const std::string &content, ImageCells &target) {
  const std::string reason = ParseImageText(content, target);
  if (!reason.empty()) {
    return "The file " + Quoted(path) + " is not a configuration file: " + reason + ".";
  }
  return {};
}

}  // namespace

// Any outcome other than Read or TooLarge, Failed included, ends in the plain cannot-read text.
std::string ReadConfigFile(System &system, const std::string &path, std::string &content) {
  uint64_t size = 0;
  switch (system.ReadFileUpTo(path, kMaxConfigFileBytes, content, size)) {
    case ReadOutcome::Read:
      return {};
    case ReadOutcome::TooLarge:
      return "The file " + Quoted(path) + " is not a configuration file: it is " +
             std::to_string(size) + " bytes long, and no configuration file is longer than " +
             std::to_string(kMaxConfigFileBytes) + " bytes.";
    case ReadOutcome::Failed:
      break;
  }
  return CannotRead(path);
}

std::string LoadImageText(System &system, const std::string &path, ImageCells &target) {
  std::string content;
  const std::string error = ReadConfigFile(system, path, content);
  if (!error.empty()) {
    return error;
  }
  return TakeImageText(path, content, target);
}

std::string FormatImageText(const ImageCells &cells) {
  std::string out;
  out.reserve(cells.size() * 8);
  for (int32_t v : cells) {
    // Widening to 64 bits lets INT32_MIN be negated: it gives "-2147483648 \r\n", and 7 gives " 7
    // \r\n".
    const int64_t wide = v;
    out += wide < 0 ? '-' : ' ';
    out += std::to_string(wide < 0 ? -wide : wide);
    out += " \r\n";
  }
  return out;
}

std::string SaveImageText(System &system, const std::string &path, const ImageCells &cells) {
  if (system.ReplaceFile(path, FormatImageText(cells))) {
    return {};
  }
  return "The file " + Quoted(path) + " could not be written. It was left as it was.";
}

FileDialogSpec ConfigFileOpenDialog(System &system) {
  FileDialogSpec spec;
  spec.filter = kOpenFilter;
  spec.initialFolder = system.ProgramFolder();
  spec.defaultExtension = kDatExtension;
  spec.fileName = "";
  return spec;
}

// An empty name means the dialog was cancelled; nothing is read and false is returned.
bool OpenConfigFile(ConfigTables &tables, Dialogs &dialogs, System &system) {
  const std::string name = dialogs.OpenFileName(ConfigFileOpenDialog(system));
  if (name.empty()) {
    return false;
  }
  return TakeConfigFile(tables, dialogs, system, name);
}

bool TakeConfigFile(ConfigTables &tables, Dialogs &dialogs, System &system,
                    const std::string &name) {
  // Exactly this file: the name is no search pattern.
  if (!system.FileExists(name)) {
    dialogs.MessageBox(kFileNotFound, "Message", Icon::Error, Buttons::Ok);
    return false;
  }
  std::string content;
  std::string error = ReadConfigFile(system, name, content);
  // Size alone picks the form: exactly 512 bytes is the binary old form, and anything else is
  // parsed as image text straight into ConfigImage.
  if (error.empty() && content.size() == kOldFormBytes) {
    TakeOldForm(content, tables);
  } else if (error.empty()) {
    error = TakeImageText(name, content, tables.ConfigImage);
  }
  if (!error.empty()) {
    dialogs.MessageBox(error, "Error", Icon::Error, Buttons::Ok);
    return false;
  }
  // Runs only after the whole image was taken, so a failed load leaves MsrTable and the side
  // tables as they were.
  tables.DeviceSettings();
  return true;
}

bool SaveConfigFile(ConfigTables &tables, Dialogs &dialogs, System &system) {
  FileDialogSpec spec;
  spec.defaultExtension = kDatExtension;
  spec.filter = kSaveFilter;
  spec.initialFolder = system.ProgramFolder();
  spec.fileName = "";
  const std::string name = dialogs.SaveFileName(spec);
  if (name.empty()) {
    return false;
  }
  // Any answer other than Yes, whether No or Cancel, abandons the save before anything is
  // collected.
  if (system.FileExists(name) && dialogs.MessageBox(kOverwriteQuestion, "SaveFile", Icon::Question,
                                                    Buttons::YesNoCancel) != Answer::Yes) {
    return false;
  }
  // Collect into a copy so that a failed save changes nothing at all.
  ConfigTables collected = tables;
  collected.CollectSettings();
  const std::string error = SaveImageText(system, name, collected.ConfigImage);
  if (!error.empty()) {
    dialogs.MessageBox(error, "Error", Icon::Error, Buttons::Ok);
    return false;
  }
  // Only the image is copied back. CollectSettings writes nothing but ConfigImage, so the working
  // tables need no update.
  tables.ConfigImage = collected.ConfigImage;
  return true;
}

}  // namespace vane::magvane
