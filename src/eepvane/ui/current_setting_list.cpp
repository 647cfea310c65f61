#include "eepvane/ui/current_setting_list.h"

#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>

namespace vane::eepvane {

namespace {

// The rows' lists each show their current value as the selected entry; drawn selected in every
// row at once they read as a multiple selection. Only the list with the keyboard focus draws its
// selection; the others show their value as plain text.
class FocusedSelectionDelegate : public QStyledItemDelegate {
 public:
  explicit FocusedSelectionDelegate(QAbstractItemView *view)
      : QStyledItemDelegate(view), view_(view) {}

 protected:
  void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (!view_->hasFocus()) {
      option->state &= ~QStyle::State_Selected;
    }
  }

 private:
  QAbstractItemView *view_;
};

}  // namespace

CurrentSettingList::CurrentSettingList(QWidget *parent) : QListWidget(parent) {
  setItemDelegate(new FocusedSelectionDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setUniformItemSizes(true);
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this](int) { emit Scrolled(); });
}

void CurrentSettingList::SetEntries(const QStringList &entries) {
  clear();
  const int line = std::max(1, height() - 2 * frameWidth());
  for (const QString &e : entries) {
    auto *item = new QListWidgetItem(e, this);
    item->setSizeHint(QSize(10, line));
  }
}

void CurrentSettingList::focusInEvent(QFocusEvent *event) {
  QListWidget::focusInEvent(event);
  viewport()->update();
}

void CurrentSettingList::focusOutEvent(QFocusEvent *event) {
  QListWidget::focusOutEvent(event);
  viewport()->update();
}

void CurrentSettingList::ShowSelected() {
  // The scroll bar applies its own step after actionTriggered; bring the selected entry into the
  // line once that has happened.
  QTimer::singleShot(0, this, [this] {
    const QList<QListWidgetItem *> sel = selectedItems();
    if (!sel.isEmpty()) {
      scrollToItem(sel.front(), QAbstractItemView::PositionAtTop);
    }
  });
}

}  // namespace vane::eepvane
