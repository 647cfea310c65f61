#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "settings/swipe_preview.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTextEdit;

namespace vane {

inline constexpr const char *kTestSwipeCaption = "Test Swipe";
inline constexpr const char *kTestSwipeMenuText = "Test &Swipe\u2026";

// "Test Swipe…": what a host receives when a card is swiped through the reader with the
// configuration the program's windows hold now. It follows that configuration by itself: after
// every click, key or focus change anywhere in the program it looks again, and previews anew
// when the configuration differs, so an edit in a settings window shows at once.
class SwipePreviewWindow : public QWidget {
  Q_OBJECT

 public:
  // The configuration now: the family (magvane's layout or the 1.7 EEPROM) and its cells.
  struct Source {
    std::function<settings::ReaderFamily()> family;
    std::function<std::vector<int32_t>()> cells;
  };
  explicit SwipePreviewWindow(Source source, QWidget *parent = nullptr);
  ~SwipePreviewWindow() override;

  // The host layout chosen at the start: the desktop's when one of the list, else US.
  static QString DesktopLayout();

  // Previews the configuration and card as they are now.
  void Refresh();
  const settings::SwipePreview &Preview() const { return preview_; }

  QComboBox *cboSample;
  std::array<QLineEdit *, 3> txtTrack{};
  std::array<QCheckBox *, 3> chkUnreadable{};
  QComboBox *cboHostLayout;
  QLabel *lblReader;
  QTextEdit *txtReceived;
  QLabel *lblChanged;
  QTableWidget *grdStrokes;
  QLabel *lblTotals;
  QLabel *lblNotes;
  QPushButton *cmdRefresh;
  QPushButton *cmdClose;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void TakeSample(int index);
  // The size the window opens with: room for several key strokes with every column of the
  // table, beside everything else, within the screen.
  void OpeningSize();
  void CheckConfiguration();
  settings::Card CurrentCard() const;
  void Show(const settings::SwipePreview &p);

  Source source_;
  settings::ReaderFamily lastFamily_{};
  std::vector<int32_t> lastCells_;
  bool checkPending_ = false;
  settings::SwipePreview preview_;
};

}  // namespace vane
