#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/ui/key_release_gate.h"
#include "common/ui/settings_print.h"
#include "platform/platform.h"
#include "settings/history.h"
#include "settings/settings_catalogue.h"
#include "settings/settings_sheet.h"
#include "settings/ui/compare_window.h"
#include "settings/ui/history_window.h"

class QMenu;
class QWidget;

namespace vane {

// What the Tools menu needs of a program: the configuration it holds now, its reads and its
// restore (run as the program runs its operations), its "Verify after programming", its history
// and the window that owns the menu's windows and boxes.
class ToolsHost {
 public:
  using SettingsTaker = std::function<void(const settings::Catalogue &settings)>;
  using FileSettingsTaker =
      std::function<void(const settings::Catalogue &settings, const std::string &name)>;

  // The window the compare, history and swipe preview windows and the print dialog belong to.
  virtual QWidget &ToolsOwner() = 0;
  virtual Platform &ToolsPlatform() = 0;
  // The configuration the program would program now: its family and its cells.
  virtual settings::ReaderFamily ConfigurationFamily() const = 0;
  virtual std::vector<int32_t> ConfigurationCells() const = 0;
  // The heading of the printed and exported sheet.
  virtual settings::SheetHeading SheetHeading() const = 0;

  // Runs an entry that opens a file dialog; refused while a device operation runs (a modal
  // dialog opened in the middle of a transfer would stall it).
  virtual void RunTool(const std::function<void()> &tool) = 0;
  // The file the person chooses, taken as the program's "open" takes it, into a copy: take gets
  // its settings and the file's name. Nothing when cancelled, refused or unreadable (reported).
  virtual void ReadFileSettings(const FileSettingsTaker &take) = 0;
  // The reader's configuration, read as an operation; take gets it unless the read failed
  // (reported) or was refused.
  virtual void ReadReaderSettings(const SettingsTaker &take) = 0;
  // "Restore" of the history window: the configuration programmed and verified, as an operation.
  virtual void RestoreConfiguration(const std::vector<uint8_t> &configuration) = 0;

  // The switch the program's programming follows.
  virtual bool &VerifyAfterProgramming() = 0;
  virtual settings::HistoryKeeper &KeptHistory() = 0;
  // The entries of the history this program can restore.
  virtual std::vector<settings::ReaderFamily> HistoryFamilies() const = 0;

 protected:
  ~ToolsHost() = default;
};

// The Tools menu of both programs: compare with a file or the reader, export and print of the
// settings, "Test Swipe…", "Verify after programming" and "Configuration history…". Its windows
// are one of each kind, raised when asked for again.
class ToolsMenu : public QObject {
 public:
  explicit ToolsMenu(ToolsHost &host) : host_(host) {}

  // Adds the entries to tools, in menu order.
  void Build(QMenu &tools);

  CompareWindow *Comparison() const { return compare_.data(); }
  HistoryWindow *History() const { return history_.data(); }
  // Forgets the compare window and hands it to the caller, who closes it.
  QPointer<CompareWindow> TakeComparison();
  // Where "Print Settings…" prints; the print dialog unless replaced.
  void SetPrinterChoice(PrinterChoice choice) { printerChoice_ = std::move(choice); }

 private:
  // Each group of entries, in menu order.
  void AddCompareEntries(QMenu &tools);
  void AddSwipeEntry(QMenu &tools);
  void AddHistoryEntries(QMenu &tools);

  settings::Catalogue CurrentSettings() const;
  void ShowComparison(const settings::Catalogue &other, const QString &otherColumn);
  void ExportSettings();
  void PrintSettings();
  void OpenSwipePreview();
  void OpenHistory();

  ToolsHost &host_;
  QPointer<CompareWindow> compare_;
  QPointer<HistoryWindow> history_;
  PrinterChoice printerChoice_ = AskPrinter;
  // Entries that read the reader go through it.
  KeyReleaseGate keysUp_;
};

}  // namespace vane
