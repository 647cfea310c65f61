/*
 * Shows two settings catalogues of one reader family side by side, row by row. The constructor
 * runs settings::Compare once and turns its list of differences into one flag per catalogue
 * position (differs_). Fill reads those flags every time it rebuilds the table: it runs once at
 * start with only the differing rows, and again whenever the check box toggles. Entries are paired
 * by position and shown only up to the shorter catalogue.
 */
#include "settings/ui/compare_window.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/qt/latin1.h"

namespace vane {

namespace {

// The column indexes double as the size of each row's text array, with kColumns counting them.
enum Column { kGroup, kSetting, kMine, kOther, kColumns };

// Catalogue strings hold Latin-1 bytes as the reader stores them, so they are converted before
// display.
QString ReaderText(const std::string &latin1) {
  return FromLatin1(latin1);
}

}  // namespace

// The path is decoded with the local file-name encoding and cut to its last component, so
// "/home/x/reader.cfg" gives "In reader.cfg".
QString FileColumn(const std::string &path) {
  return QStringLiteral("In ") +
         QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName();
}

CompareWindow::CompareWindow(settings::Catalogue mine, settings::Catalogue other,
                             const QString &otherColumn, QWidget *parent)
    : QDialog(parent), mine_(std::move(mine)), other_(std::move(other)) {
  setObjectName(QStringLiteral("frmCompare"));
  setWindowTitle(QString::fromLatin1(kCompareTitle));
  setAttribute(Qt::WA_DeleteOnClose);

  // Entries match by position; the differences come back in catalogue order.
  const std::vector<settings::SettingDifference> differences = settings::Compare(mine_, other_);
  // This is the number of differences Compare returned, which the summary reports, not the number
  // of positions flagged below.
  differenceCount_ = static_cast<int>(differences.size());
  differs_.assign(mine_.size(), false);
  // Both lists are in catalogue order, so one forward pass pairs them: with differences at
  // positions 3 and 7, position 3 matches the first difference, next becomes 1, and position 7
  // matches the second.
  size_t next = 0;
  // The loop stops at the shorter catalogue or once every difference has found its position.
  for (size_t i = 0; i < mine_.size() && i < other_.size() && next < differences.size(); ++i) {
    const settings::Setting &d = differences[next].before;
    // The position is identified by group, name, bytes and mask; the value is left out because it
    // is the value that differs.
    if (d.group == mine_[i].group && d.name == mine_[i].name && d.bytes == mine_[i].bytes &&
        d.mask == mine_[i].mask) {
      differs_[i] = true;
      ++next;
    }
  }

  lblSummary = new QLabel(this);
  lblSummary->setObjectName(QStringLiteral("lblSummary"));
  // Picks the wording for zero, one or several differences.
  lblSummary->setText(differenceCount_ == 0 ? QString::fromLatin1(kIdentical)
                      : differenceCount_ == 1
                          ? QStringLiteral("1 setting differs.")
                          : QStringLiteral("%1 settings differ.").arg(differenceCount_));

  chkShowAll = new QCheckBox(QString::fromLatin1(kShowAllCaption), this);
  chkShowAll->setObjectName(QStringLiteral("chkShowAll"));

  // The table starts empty; Fill inserts the rows.
  grdSettings = new QTableWidget(0, kColumns, this);
  grdSettings->setObjectName(QStringLiteral("grdSettings"));
  grdSettings->setHorizontalHeaderLabels({QStringLiteral("Group"), QStringLiteral("Setting"),
                                          QString::fromLatin1(kThisWindowColumn), otherColumn});
  grdSettings->setAccessibleName(QStringLiteral("Settings compared"));
  grdSettings->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdSettings->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdSettings->setTabKeyNavigation(false);
  grdSettings->verticalHeader()->hide();
  grdSettings->horizontalHeader()->setStretchLastSection(true);
  lblSummary->setBuddy(grdSettings);

  cmdClose = new QPushButton(QStringLiteral("Close"), this);
  cmdClose->setObjectName(QStringLiteral("cmdClose"));
  cmdClose->setDefault(true);
  connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);

  auto *buttons = new QHBoxLayout;
  buttons->addWidget(chkShowAll);
  buttons->addStretch();
  buttons->addWidget(cmdClose);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(lblSummary);
  layout->addWidget(grdSettings);
  layout->addLayout(buttons);

  connect(chkShowAll, &QCheckBox::toggled, this, [this](bool all) { Fill(all); });
  // Starts with the differing rows only, matching the unchecked box.
  Fill(false);
  resize(820, 480);
}

void CompareWindow::Fill(bool all) {
  // Clears the rows of any earlier fill, since each call rebuilds the table from scratch.
  grdSettings->setRowCount(0);
  const size_t n = std::min(mine_.size(), other_.size());
  for (size_t i = 0; i < n; ++i) {
    if (!all && !differs_[i]) {
      continue;
    }
    const int row = grdSettings->rowCount();
    grdSettings->insertRow(row);
    const QString texts[kColumns] = {ReaderText(mine_[i].group), ReaderText(mine_[i].name),
                                     ReaderText(mine_[i].value), ReaderText(other_[i].value)};
    for (int c = 0; c < kColumns; ++c) {
      auto *item = new QTableWidgetItem(texts[c]);
      item->setToolTip(texts[c]);
      // Marking happens only when all rows are shown; in the differing-only view every row
      // differs.
      if (all && differs_[i]) {
        // Marked for the eye and for a screen reader alike.
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
        item->setData(Qt::AccessibleTextRole, texts[c] + QStringLiteral(" (differs)"));
      }
      grdSettings->setItem(row, c, item);
    }
  }
  grdSettings->resizeColumnsToContents();
  // The long names of some groups would push the values out of sight; cut names show in full as
  // tool-tips.
  const int widest[] = {grdSettings->fontMetrics().horizontalAdvance(QStringLiteral("M")) * 16,
                        grdSettings->fontMetrics().horizontalAdvance(QStringLiteral("M")) * 24};
  for (int c : {kGroup, kSetting}) {
    // The min leaves columns that are already narrower than the cap as they are.
    grdSettings->setColumnWidth(c, std::min(grdSettings->columnWidth(c), widest[c]));
  }
}

}  // namespace vane
