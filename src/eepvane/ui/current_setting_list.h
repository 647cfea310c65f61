#pragma once

#include <QListWidget>

namespace vane::eepvane {

// A list box one line high whose selected entry is an item's current value. Moving its scroll
// bar does not merely scroll: the window runs the scroll rule of the row (see Scrolled), and the
// list then shows whatever entry ends up selected. The selection is drawn only while the list
// has the keyboard focus, so one place at a time shows it.
class CurrentSettingList : public QListWidget {
  Q_OBJECT
 public:
  explicit CurrentSettingList(QWidget *parent = nullptr);

  // Replaces the entries; each fills the one visible line exactly.
  void SetEntries(const QStringList &entries);
  // Shows the selected entry in the one visible line (after the scroll bar has settled).
  void ShowSelected();

 protected:
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;

 signals:
  // The user moved the scroll bar (arrow, page area, thumb or wheel).
  void Scrolled();
};

}  // namespace vane::eepvane
