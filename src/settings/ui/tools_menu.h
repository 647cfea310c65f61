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

// What the Tools menu needs of a program: the configuration it holds now and its reads and
// restore, run as the program runs its operations.
class ToolsHost {
 public:
  using SettingsTaker = std::function<void(const settings::Catalogue &settings)>;
  using FileSettingsTaker =
      std::function<void(const settings::Catalogue &settings, const std::string &name)>;

  // The configuration the program would program now: its family and its cells.
  virtual settings::ReaderFamily ConfigurationFamily() const = 0;
  virtual std::vector<int32_t> ConfigurationCells() const = 0;
  // The firmware as the printed and exported sheet names it.
  virtual std::string SheetFirmware() const = 0;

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

 protected:
  ~ToolsHost() = default;
};

// The Tools menu of both programs: compare with a file or the reader, export and print of the
// settings, "Test Swipe…", "Verify after programming" and "Configuration history…". The swipe
// preview and the history are one window each, raised when asked for again; a comparison replaces
// the one before.
class ToolsMenu : public QObject {
 public:
  // verify: the switch the program's programming follows; history: the program's, with the
  // families of the entries it can restore.
  ToolsMenu(ToolsHost &host, Platform &platform, bool &verify, settings::HistoryKeeper &history,
            std::vector<settings::ReaderFamily> historyFamilies);

  // Adds the entries to tools, the menu of owner, in menu order. The menu's windows and the print
  // dialog belong to owner, so they go with it and stay out of the task bar.
  void Build(QMenu &tools, QWidget &owner);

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
  settings::SheetHeading SheetHeading() const;
  void ShowComparison(const settings::Catalogue &other, const QString &otherColumn);
  void ExportSettings();
  void PrintSettings();
  void OpenSwipePreview();
  void OpenHistory();

  ToolsHost &host_;
  Platform &platform_;
  bool &verify_;
  settings::HistoryKeeper &keeper_;
  std::vector<settings::ReaderFamily> historyFamilies_;
  QPointer<QWidget> owner_;
  QPointer<CompareWindow> compare_;
  QPointer<HistoryWindow> history_;
  PrinterChoice printerChoice_ = AskPrinter;
  // Entries that read the reader go through it.
  KeyReleaseGate keysUp_;
};

}  // namespace vane
