#include "magvane/ui/option_frame.h"

#include "magvane/ui/twips.h"

namespace vane::magvane {

namespace {
constexpr int kButtonLeft = 120;
constexpr int kButtonTop = 300;
constexpr int kButtonHeight = 255;
}  // namespace

OptionFrame::OptionFrame(const char *caption, const char *name, const char *buttonBase,
                         std::initializer_list<const char *> choices, QWidget *parent)
    : QGroupBox(QString::fromLatin1(caption), parent) {
  setObjectName(QLatin1String(name));
  int index = 0;
  for (const char *choice : choices) {
    auto *b = new QRadioButton(QString::fromLatin1(choice), this);
    b->setObjectName(IndexedName(buttonBase, index));
    // Every click starts with a press; a selection made without one (an accessibility
    // toggle) is reported by toggled alone.
    connect(b, &QRadioButton::pressed, this, [this] { toggledSincePress_ = false; });
    connect(b, &QRadioButton::toggled, this, [this, index](bool checked) {
      if (checked && !selecting_) {
        toggledSincePress_ = true;
        Report(index);
      }
    });
    connect(b, &QRadioButton::clicked, this, [this, index] {
      if (!toggledSincePress_) {
        Report(index);
      }
      toggledSincePress_ = false;
    });
    buttons_.push_back(b);
    ++index;
  }
}

void OptionFrame::Place(int left, int top, int width, int height) {
  PlaceTwips(this, left, top, width, height);
  // Evenly spread in one row; the window grows until each caption fits its share.
  const int slot = (width - 2 * kButtonLeft) / Count();
  for (int i = 0; i < Count(); ++i) {
    PlaceTwips(buttons_[i], kButtonLeft + i * slot, kButtonTop, slot, kButtonHeight);
  }
}

void OptionFrame::Select(int choice) {
  const bool outer = !selecting_;
  selecting_ = true;
  // Exclusive buttons cannot all be cleared; lift the exclusivity while setting them.
  for (int i = 0; i < Count(); ++i) {
    buttons_[i]->setAutoExclusive(false);
    buttons_[i]->setChecked(i == choice);
    buttons_[i]->setAutoExclusive(true);
  }
  if (outer) {
    selecting_ = false;
  }
}

void OptionFrame::Report(int choice) {
  if (onClick) {
    onClick(choice);
  }
}

}  // namespace vane::magvane
