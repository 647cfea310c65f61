/*
 * Lists the configuration history entries this program can restore, and keeps the suite-wide
 * "verify after programming" choice in QSettings. The constructor builds the widgets and calls
 * Fill. Fill reads the rows from history_, keeps those of the accepted families, fills the table
 * and selects the first row. The Restore button, Enter on the default button and a double click
 * all run RestoreChosen. It loads the chosen entry, reports a load error or asks for confirmation,
 * hands the bytes to restore_, then calls Fill again.
 */
#include "settings/ui/history_window.h"

#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace vane {

namespace {

enum Column { kTime, kFirmware, kChanges, kColumns };

// One settings file for the suite, one group per program.
QSettings SuiteSettings() {
  // The organization name is shared and the application name differs, so each program's keys stay
  // apart in one file.
  return QSettings(QStringLiteral("magvane-suite"), QCoreApplication::applicationName());
}

// Paths are held as local 8-bit file names and decoded for display.
QString FileName(const std::string &path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace

std::string HistoryFolder() {
  // This is the per-user application data folder; it is not created here.
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  return QFile::encodeName(folder + QStringLiteral("/history")).toStdString();
}

bool VerifySetting() {
  // A key never written reads as true.
  return SuiteSettings().value(QLatin1String(kVerifySettingKey), true).toBool();
}

void SetVerifySetting(bool on) {
  SuiteSettings().setValue(QLatin1String(kVerifySettingKey), on);
}

HistoryWindow::HistoryWindow(settings::History &history,
                             std::vector<settings::ReaderFamily> families, Dialogs &dialogs,
                             RestoreFunction restore, QWidget *parent)
    : QDialog(parent),
      history_(history),
      families_(std::move(families)),
      dialogs_(dialogs),
      restore_(std::move(restore)) {
  setObjectName(QStringLiteral("frmHistory"));
  setWindowTitle(QString::fromLatin1(kHistoryTitle));
  setAttribute(Qt::WA_DeleteOnClose);

  lblFolder = new QLabel(this);
  lblFolder->setObjectName(QStringLiteral("lblFolder"));
  // Shows the folder the given history object uses, which need not be HistoryFolder().
  lblFolder->setText(
      QStringLiteral("Kept before each programming, in %1").arg(FileName(history_.Folder())));
  // Selectable so the path can be copied.
  lblFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);

  grdHistory = new QTableWidget(0, kColumns, this);
  grdHistory->setObjectName(QStringLiteral("grdHistory"));
  grdHistory->setHorizontalHeaderLabels(
      {QStringLiteral("Time"), QStringLiteral("Firmware"), QStringLiteral("Changes")});
  grdHistory->setAccessibleName(QString::fromLatin1(kHistoryTitle));
  grdHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
  // One row at most, since RestoreChosen acts on the current row.
  grdHistory->setSelectionMode(QAbstractItemView::SingleSelection);
  grdHistory->setTabKeyNavigation(false);
  grdHistory->verticalHeader()->hide();
  grdHistory->horizontalHeader()->setStretchLastSection(true);
  grdHistory->setWordWrap(true);
  lblFolder->setBuddy(grdHistory);

  cmdRestore = new QPushButton(QStringLiteral("Restore"), this);
  cmdRestore->setObjectName(QStringLiteral("cmdRestore"));
  // Being the default button, it receives Enter pressed in the list.
  cmdRestore->setDefault(true);
  cmdClose = new QPushButton(QStringLiteral("Close"), this);
  cmdClose->setObjectName(QStringLiteral("cmdClose"));
  connect(cmdRestore, &QPushButton::clicked, this, [this] { RestoreChosen(); });
  connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
  // Enter on a row reaches the default button; a double click does the same.
  connect(grdHistory, &QTableWidget::itemDoubleClicked, this, [this] { RestoreChosen(); });
  // Keeps Restore usable only while a row is selected.
  connect(grdHistory, &QTableWidget::itemSelectionChanged, this,
          [this] { cmdRestore->setEnabled(!grdHistory->selectedItems().isEmpty()); });

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdRestore);
  buttons->addWidget(cmdClose);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(lblFolder);
  layout->addWidget(grdHistory);
  layout->addLayout(buttons);
  setTabOrder(grdHistory, cmdRestore);
  setTabOrder(cmdRestore, cmdClose);

  Fill();
  resize(760, 420);
}

void HistoryWindow::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // The list, not the default button, takes the keys first: arrows choose, Enter restores.
  grdHistory->setFocus(Qt::ActiveWindowFocusReason);
}

void HistoryWindow::Fill() {
  rows_.clear();
  // Rows of families this program cannot restore are skipped; the rest keep their order and are
  // moved into rows_.
  for (settings::HistoryRow &row : history_.Rows()) {
    if (std::find(families_.begin(), families_.end(), row.entry.family) != families_.end()) {
      rows_.push_back(std::move(row));
    }
  }
  grdHistory->setRowCount(0);
  for (const settings::HistoryRow &row : rows_) {
    const int r = grdHistory->rowCount();
    grdHistory->insertRow(r);
    // The changes text is UTF-8 and may span lines, which the word wrap set above shows.
    const QString texts[kColumns] = {QString::fromStdString(row.entry.TimeText()),
                                     QString::fromStdString(row.entry.firmware),
                                     QString::fromUtf8(row.changes)};
    for (int c = 0; c < kColumns; ++c) {
      grdHistory->setItem(r, c, new QTableWidgetItem(texts[c]));
    }
  }
  // Only Time and Firmware fit their content; the last column stretches over the rest.
  grdHistory->resizeColumnToContents(kTime);
  grdHistory->resizeColumnToContents(kFirmware);
  // Selecting the first row lets Enter restore it at once; with no rows, Restore is disabled.
  if (!rows_.empty()) {
    grdHistory->setCurrentCell(0, kTime);
    grdHistory->selectRow(0);
  }
  cmdRestore->setEnabled(!rows_.empty());
}

void HistoryWindow::RestoreChosen() {
  const int r = grdHistory->currentRow();
  // A double click bypasses the button's enabled state, so the row index and the button are both
  // checked here; currentRow is -1 when nothing is current.
  if (r < 0 || static_cast<size_t>(r) >= rows_.size() || !cmdRestore->isEnabled()) {
    return;
  }
  // The entry is copied because Fill below replaces rows_.
  const settings::HistoryEntry entry = rows_[static_cast<size_t>(r)].entry;
  std::vector<uint8_t> configuration;
  // A non-empty result is the message to show; configuration is used only when it is empty.
  const std::string error = history_.Load(entry, configuration);
  if (!error.empty()) {
    dialogs_.MessageBox(error, "", Icon::Error, Buttons::Ok);
    return;
  }
  // Any answer other than Yes leaves the reader untouched.
  if (dialogs_.MessageBox(
          "Program the reader with the configuration it held at " + entry.TimeText() + "?",
          kHistoryTitle, Icon::Question, Buttons::YesNo) != Answer::Yes) {
    return;
  }
  restore_(configuration);
  // Reads the folder again so an entry kept by this programming appears in the list.
  Fill();
}

}  // namespace vane
