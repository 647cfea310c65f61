#pragma once

#include <QGroupBox>
#include <QRadioButton>
#include <functional>
#include <vector>

namespace vane::magvane {

// A frame of option buttons. The form decides what is selected; the frame shows it and reports
// the person's clicks.
class OptionFrame : public QGroupBox {
  Q_OBJECT

 public:
  // Buttons are named base(0), base(1), ... and laid out in one row.
  OptionFrame(const char *caption, const char *name, const char *buttonBase,
              std::initializer_list<const char *> choices, QWidget *parent);

  // Places the frame (twips) and spreads its buttons evenly over one row.
  void Place(int left, int top, int width, int height);
  // Selects choice (-1: none).
  void Select(int choice);
  int Selected() const;
  QRadioButton *Button(int choice) const { return buttons_[choice]; }
  int Count() const { return static_cast<int>(buttons_.size()); }

  std::function<void(int choice)> onClick;

 private:
  std::vector<QRadioButton *> buttons_;
};

}  // namespace vane::magvane
