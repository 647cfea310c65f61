#include "magvane/ui/option_frame.h"

#include "magvane/ui/twips.h"

namespace vane::magvane {

namespace {
constexpr int kButtonLeft = 120;
constexpr int kButtonTop = 300;
constexpr int kButtonHeight = 255;
constexpr int kStackTop = 210;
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
  // Evenly spread in one row; captions too long for that go one under the other.
  const int slot = Px((width - 2 * kButtonLeft) / Count());
  bool fits = true;
  for (QRadioButton *b : buttons_) {
    fits = fits && b->sizeHint().width() <= slot;
  }
  for (int i = 0; i < Count(); ++i) {
    QRadioButton *b = buttons_[i];
    if (fits) {
      b->setGeometry(Px(kButtonLeft) + i * slot, Px(kButtonTop), slot, Px(kButtonHeight));
    } else {
      b->setGeometry(Px(kButtonLeft), Px(kStackTop) + i * Px(kButtonHeight),
                     Px(width) - 2 * Px(kButtonLeft), Px(kButtonHeight));
    }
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
