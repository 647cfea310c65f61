#pragma once

#include <QGroupBox>
#include <QRadioButton>
#include <functional>
#include <vector>

namespace vane::magvane {

// A frame of option buttons. The form decides what is selected; the frame shows it and reports
// every choice a person makes, however it is made: mouse, keyboard (arrows, Space) or an
// accessibility action that toggles a button without clicking it.
class OptionFrame : public QGroupBox {
  Q_OBJECT

 public:
  // Buttons are named base(0), base(1), ... and laid out in one row.
  OptionFrame(const char *caption, const char *name, const char *buttonBase,
              std::initializer_list<const char *> choices, QWidget *parent);

  // Places the frame (twips) and spreads its buttons evenly over one row.
  void Place(int left, int top, int width, int height);
  // Shows choice as selected (-1: none) without reporting it.
  void Select(int choice);
  QRadioButton *Button(int choice) const { return buttons_[choice]; }
  int Count() const { return static_cast<int>(buttons_.size()); }

  // A person chose choice: a newly selected button, or a click on the selected one.
  std::function<void(int choice)> onClick;

 private:
  void Report(int choice);

  std::vector<QRadioButton *> buttons_;
  bool selecting_ = false;
  // Set when a button became selected since the last press, so that the click that follows
  // the same press is not reported twice.
  bool toggledSincePress_ = false;
};

}  // namespace vane::magvane
