#pragma once

#include <QComboBox>
#include <QStringList>

namespace vane::eepvane {

// A chooser (cb(n), Combo1 to Combo5): a text field that shows what the program puts there, with
// a drop-down list where the person chooses. Every choice a person makes is reported once by
// chosen, however it is made: the list with the mouse, arrow keys or the wheel on the closed
// field, typing the first letter of an entry, or an accessibility client that selects an entry
// of the opened list. What the program shows is never reported.
class Chooser : public QComboBox {
  Q_OBJECT

 public:
  explicit Chooser(QWidget *parent = nullptr);

  void SetEntries(const QStringList &entries);
  // Shows text, one of the entries or any other (empty: nothing).
  void Show(const QString &text);

 signals:
  void chosen(int index);

 protected:
  void keyPressEvent(QKeyEvent *event) override;

 private:
  void Changed(int index);
  void Activated(int index);
  // An entry of the open list became selected without becoming the list's current entry, as an
  // accessibility client selects it: that is the person's choice.
  void ListSelected(int row);
  // The entry after the current one (wrapping) that starts with text; -1 when none does.
  int NextStartingWith(const QString &text) const;

  bool showing_ = false;
  // Set between a reported change of the entry and the activated signal that Qt sends after it
  // for the same gesture, so that the gesture is reported once.
  bool changeReported_ = false;
};

}  // namespace vane::eepvane
