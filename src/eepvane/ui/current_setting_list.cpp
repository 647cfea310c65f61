#include "eepvane/ui/current_setting_list.h"

#include <QScrollBar>
#include <QTimer>
#include <algorithm>

namespace vane::eepvane {

CurrentSettingList::CurrentSettingList(QWidget *parent) : QListWidget(parent) {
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
