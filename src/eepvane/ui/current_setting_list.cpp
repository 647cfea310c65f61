#include "eepvane/ui/current_setting_list.h"

#include <QScrollBar>
#include <QTimer>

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
