#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "settings/settings_catalogue.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace vane {

inline constexpr const char *kCompareTitle = "Compare Settings";
inline constexpr const char *kShowAllCaption = "&Show all settings";
inline constexpr const char *kIdentical = "The settings are identical.";
// The column of the configuration the program holds now (what it would program), named so that
// it reads right inside the compare window too.
inline constexpr const char *kThisWindowColumn = "In the program now";
inline constexpr const char *kReaderColumn = "In the reader";

// The settings of the window's configuration next to another one (a file's, the reader's): the
// settings that differ, or all of them with the differing ones marked. Both catalogues are of
// one reader family.
class CompareWindow : public QDialog {
  Q_OBJECT

 public:
  // otherColumn: the caption of the other configuration's column.
  CompareWindow(settings::Catalogue mine, settings::Catalogue other, const QString &otherColumn,
                QWidget *parent = nullptr);

  QLabel *lblSummary;
  QCheckBox *chkShowAll;  // "Show all settings"
  QTableWidget *grdSettings;
  QPushButton *cmdClose;  // "Close"

  // How many settings differ.
  int DifferenceCount() const { return differenceCount_; }

 private:
  void Fill(bool all);

  settings::Catalogue mine_;
  settings::Catalogue other_;
  std::vector<bool> differs_;
  int differenceCount_ = 0;
};

// The caption of a file's column: "In " and the file's name without its folder.
QString FileColumn(const std::string &path);

}  // namespace vane
