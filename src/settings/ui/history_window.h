#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "settings/history.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace vane {

inline constexpr const char *kHistoryTitle = "Configuration history";
inline constexpr const char *kVerifyCaption = "&Verify after programming";
inline constexpr const char *kHistoryCaption = "Configuration &history\u2026";
inline constexpr const char *kNoHistory = "No configuration history is kept.";
// The QSettings key of "Verify after programming".
inline constexpr const char *kVerifySettingKey = "verifyAfterProgramming";

// Where the programs keep the history: the user's data folder of the program, "history".
std::string HistoryFolder();
// "Verify after programming" as last chosen; on when never chosen.
bool VerifySetting();
void SetVerifySetting(bool on);

// The entries of the configuration history of one program, newest first, with what changed
// against the one before; "Restore" programs the chosen entry through the restore function
// (which verifies and reports) after the person confirms, and the list is read again.
class HistoryWindow : public QDialog {
  Q_OBJECT

 public:
  // Restore gets the chosen configuration; families: the entries this program can restore.
  using RestoreFunction = std::function<void(const std::vector<uint8_t> &configuration)>;
  HistoryWindow(settings::History &history, std::vector<settings::ReaderFamily> families,
                Dialogs &dialogs, RestoreFunction restore, QWidget *parent = nullptr);

  QLabel *lblFolder;
  QTableWidget *grdHistory;  // "Time", "Firmware", "Changes"
  QPushButton *cmdRestore;   // "Restore"
  QPushButton *cmdClose;     // "Close"

  // Reads the folder again.
  void Fill();
  const std::vector<settings::HistoryRow> &Rows() const { return rows_; }

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void RestoreChosen();

  settings::History &history_;
  std::vector<settings::ReaderFamily> families_;
  Dialogs &dialogs_;
  RestoreFunction restore_;
  std::vector<settings::HistoryRow> rows_;
};

}  // namespace vane
