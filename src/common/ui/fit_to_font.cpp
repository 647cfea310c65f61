#include "common/ui/fit_to_font.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

namespace vane {

namespace {

// Each control's place as drawn, kept on the control so a second fit starts from it again.
constexpr const char *kDesignRect = "vaneDesignRect";

// Room for the focus frame around a radio button's or check box's caption.
constexpr int kFocusMargin = 2;
// The narrowest margin round a window's controls, in pixels before scaling (120 twips).
constexpr int kMinMargin = 8;

int Metric(const QWidget *w, QStyle::PixelMetric metric) {
  return w->style()->pixelMetric(metric, nullptr, w);
}

bool Wraps(const QWidget *w) {
  if (auto *label = qobject_cast<const QLabel *>(w)) {
    return label->wordWrap();
  }
  return w->property("vaneWrapsCaption").toBool();
}

QSize TextNeed(const QWidget *w, const QString &text, int width) {
  const QFontMetrics fm = w->fontMetrics();
  if (Wraps(w)) {
    const QRect r = fm.boundingRect(QRect(0, 0, std::max(width, 1), 100000),
                                    Qt::TextWordWrap | Qt::AlignLeft, text);
    return r.size();
  }
  return QSize(fm.horizontalAdvance(text), fm.height());
}

struct Child {
  QWidget *widget;
  bool placed;  // by hand, not by a layout or its container
};

// Controls that hold other controls as part of the arrangement; the rest (combo boxes, lists,
// text boxes) look after their own inner parts.
bool IsContainer(const QWidget *w) {
  const QMetaObject *meta = w->metaObject();
  return w->isWindow() || qobject_cast<const QGroupBox *>(w) != nullptr ||
         meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject ||
         qobject_cast<const QMainWindow *>(w) != nullptr;
}

std::vector<Child> Children(QWidget *parent) {
  std::vector<Child> out;
  if (auto *tabs = qobject_cast<QTabWidget *>(parent)) {
    for (int i = 0; i < tabs->count(); ++i) {
      out.push_back({tabs->widget(i), false});
    }
    return out;
  }
  if (!IsContainer(parent)) {
    return out;
  }
  for (QObject *o : parent->children()) {
    auto *w = qobject_cast<QWidget *>(o);
    // A menu bar lies above the client area, out of the arrangement.
    if (w == nullptr || w->isWindow() || qobject_cast<QMenuBar *>(w) != nullptr) {
      continue;
    }
    const bool managed = parent->layout() != nullptr && parent->layout()->indexOf(w) >= 0;
    out.push_back({w, !managed});
  }
  return out;
}

QRect DesignRect(QWidget *w) {
  const QVariant v = w->property(kDesignRect);
  if (v.isValid()) {
    return v.toRect();
  }
  w->setProperty(kDesignRect, w->geometry());
  return w->geometry();
}

QRect GroupRect(const QGroupBox *box, const QRect &rect, QStyle::SubControl part) {
  QStyleOptionGroupBox option;
  option.initFrom(box);
  option.text = box->title();
  option.lineWidth = 1;
  option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
  option.rect = rect;
  return box->style()->subControlRect(QStyle::CC_GroupBox, &option, part, box);
}

// Where a frame's controls begin: below its title and its top border.
int ContentsTop(const QGroupBox *box) {
  return GroupRect(box, box->rect(), QStyle::SC_GroupBoxContents).top();
}

struct Scale {
  double across = 1.0;
  double down = 1.0;
};

void Require(double &scale, int need, int have) {
  if (need > 0 && have > 0 && need > have) {
    scale = std::max(scale, double(need) / double(have));
  }
}

// How far the design must grow for every caption below parent to fit.
void Measure(QWidget *parent, Scale &s, bool across) {
  auto *box = qobject_cast<QGroupBox *>(parent);
  const int contentsTop = box != nullptr ? ContentsTop(box) : 0;
  for (const Child &c : Children(parent)) {
    QWidget *w = c.widget;
    if (!c.placed) {
      Measure(w, s, across);
      continue;
    }
    const QRect design = DesignRect(w);
    if (across) {
      Require(s.across, CaptionNeed(w, design.width()).width(), design.width());
    } else {
      const int width = int(std::lround(design.width() * s.across));
      Require(s.down, CaptionNeed(w, width).height(), design.height());
      Require(s.down, contentsTop, design.top());
    }
    Measure(w, s, across);
  }
}

void Apply(QWidget *parent, const Scale &s) {
  for (const Child &c : Children(parent)) {
    QWidget *w = c.widget;
    if (!c.placed) {
      Apply(w, s);
      continue;
    }
    const QRect d = DesignRect(w);
    // Edges are scaled, not sizes, so neighbours that did not touch do not come to overlap.
    const int left = int(std::lround(d.left() * s.across));
    const int top = int(std::lround(d.top() * s.down));
    const int right = int(std::lround((d.left() + d.width()) * s.across));
    const int bottom = int(std::lround((d.top() + d.height()) * s.down));
    w->setGeometry(left, top, right - left, bottom - top);
    Apply(w, s);
  }
}

}  // namespace

QSize CaptionNeed(const QWidget *control, int width) {
  if (auto *box = qobject_cast<const QGroupBox *>(control)) {
    if (box->title().isEmpty()) {
      return {};
    }
    // The title wants as much room on its right as the style gives it on its left.
    const QRect title = GroupRect(box, QRect(0, 0, 100000, 1000), QStyle::SC_GroupBoxLabel);
    return QSize(title.left() + title.right() + 1, 0);
  }
  if (auto *radio = qobject_cast<const QRadioButton *>(control)) {
    const QSize text = TextNeed(radio, radio->text(), width);
    return QSize(Metric(radio, QStyle::PM_ExclusiveIndicatorWidth) +
                     2 * Metric(radio, QStyle::PM_RadioButtonLabelSpacing) + text.width() +
                     2 * kFocusMargin,
                 std::max(text.height(), Metric(radio, QStyle::PM_ExclusiveIndicatorHeight)));
  }
  if (auto *check = qobject_cast<const QCheckBox *>(control)) {
    const QSize text = TextNeed(check, check->text(), width);
    return QSize(Metric(check, QStyle::PM_IndicatorWidth) +
                     Metric(check, QStyle::PM_CheckBoxLabelSpacing) + text.width() +
                     2 * kFocusMargin,
                 std::max(text.height(), Metric(check, QStyle::PM_IndicatorHeight)));
  }
  if (auto *button = qobject_cast<const QPushButton *>(control)) {
    if (button->text().isEmpty()) {
      return {};
    }
    const int margin =
        Metric(button, QStyle::PM_ButtonMargin) + Metric(button, QStyle::PM_DefaultFrameWidth);
    if (Wraps(button)) {
      // A wrapping caption needs its longest word across and its lines down.
      const QFontMetrics fm = button->fontMetrics();
      int word = 0;
      for (const QString &part : button->text().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        word = std::max(word, fm.horizontalAdvance(part));
      }
      const QSize text = TextNeed(button, button->text(), width - 2 * margin);
      return QSize(word + 2 * margin, text.height() + 2 * margin);
    }
    const QSize text = TextNeed(button, button->text(), width);
    return QSize(text.width() + 2 * margin,
                 text.height() + 2 * Metric(button, QStyle::PM_DefaultFrameWidth));
  }
  if (auto *label = qobject_cast<const QLabel *>(control)) {
    if (label->text().isEmpty() || label->textFormat() == Qt::RichText) {
      return {};
    }
    const int frame = 2 * (label->frameWidth() + label->margin());
    const QSize text = TextNeed(label, label->text(), width - frame);
    return QSize(Wraps(label) ? 0 : text.width() + frame, text.height() + frame);
  }
  if (auto *combo = qobject_cast<const QComboBox *>(control)) {
    return QSize(0,
                 combo->fontMetrics().height() + 2 * Metric(combo, QStyle::PM_ComboBoxFrameWidth));
  }
  if (auto *edit = qobject_cast<const QLineEdit *>(control)) {
    return QSize(0, edit->fontMetrics().height() + 2 * Metric(edit, QStyle::PM_DefaultFrameWidth));
  }
  return {};
}

void FitToFont(QWidget *window, const QStringList &outside) {
  Scale s;
  Measure(window, s, true);
  Measure(window, s, false);
  Apply(window, s);

  // The window keeps the margins its controls were drawn with: as much on the right as on the
  // left, and below as above.
  int left = INT32_MAX;
  int top = INT32_MAX;
  int right = 0;
  int bottom = 0;
  for (const Child &c : Children(window)) {
    if (!c.placed || outside.contains(c.widget->objectName())) {
      continue;
    }
    const QRect g = c.widget->geometry();
    left = std::min(left, g.left());
    top = std::min(top, g.top());
    right = std::max(right, g.left() + g.width());
    bottom = std::max(bottom, g.top() + g.height());
  }
  if (right == 0) {
    return;
  }
  // Controls drawn against the window's edge get the smallest margin the others have.
  const int margin = int(std::lround(kMinMargin * s.across));
  const QPoint shift(std::max(0, margin - left), std::max(0, margin - top));
  if (!shift.isNull()) {
    for (const Child &c : Children(window)) {
      if (c.placed) {
        c.widget->move(c.widget->pos() + shift);
      }
    }
    left += shift.x();
    top += shift.y();
    right += shift.x();
    bottom += shift.y();
  }
  QSize size(right + left, bottom + top);
  // A window's own menu bar (a main window places its own) takes the top of the window; the
  // client area begins below it, so the controls keep their places relative to it.
  if (qobject_cast<QMainWindow *>(window) == nullptr) {
    if (auto *bar = window->findChild<QMenuBar *>(QString(), Qt::FindDirectChildrenOnly)) {
      // A bar too narrow for its menus wraps them onto further lines.
      const int wrapped = bar->heightForWidth(size.width());
      const int barHeight = wrapped > 0 ? wrapped : bar->sizeHint().height();
      bar->setGeometry(0, 0, size.width(), barHeight);
      for (const Child &c : Children(window)) {
        if (c.placed) {
          c.widget->move(c.widget->pos() + QPoint(0, barHeight));
        }
      }
      size.rheight() += barHeight;
    }
  }
  if (window->minimumSize() == window->maximumSize() && window->minimumSize().isValid() &&
      !window->minimumSize().isEmpty()) {
    window->setFixedSize(size);
  } else {
    window->resize(size);
  }
}

}  // namespace vane
