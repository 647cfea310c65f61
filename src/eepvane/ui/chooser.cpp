#include "eepvane/ui/chooser.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>

namespace vane::eepvane {

Chooser::Chooser(QWidget *parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  lineEdit()->setReadOnly(true);
  connect(this, &QComboBox::currentIndexChanged, this, &Chooser::Changed);
  connect(this, &QComboBox::activated, this, &Chooser::Activated);
  connect(view()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection &selected) {
            const QModelIndexList rows = selected.indexes();
            if (rows.size() == 1) {
              ListSelected(rows.front().row());
            }
          });
}

void Chooser::SetEntries(const QStringList &entries) {
  const QString shown = currentText();
  showing_ = true;
  clear();
  addItems(entries);
  showing_ = false;
  Show(shown);
}

void Chooser::Show(const QString &text) {
  showing_ = true;
  // The entry follows the text, so the arrow keys and the list start from what is shown.
  setCurrentIndex(findText(text, Qt::MatchExactly));
  setEditText(text);
  showing_ = false;
}

void Chooser::Changed(int index) {
  if (showing_ || index < 0) {
    return;
  }
  changeReported_ = true;
  // Qt sends activated right after the change when the gesture was a pick; a change without one
  // (accessibility) must not swallow the next pick.
  QMetaObject::invokeMethod(
      this, [this] { changeReported_ = false; }, Qt::QueuedConnection);
  emit chosen(index);
}

void Chooser::Activated(int index) {
  if (changeReported_) {
    changeReported_ = false;
    return;
  }
  // Picking the entry already current is a choice too.
  emit chosen(index);
}

void Chooser::ListSelected(int row) {
  if (showing_ || !view()->isVisible() || row == view()->currentIndex().row()) {
    // The list selects its current entry itself (opening, mouse over, arrow keys).
    return;
  }
  hidePopup();
  if (row == currentIndex()) {
    Activated(row);
  } else {
    setCurrentIndex(row);
  }
}

int Chooser::NextStartingWith(const QString &text) const {
  const int n = count();
  for (int step = 1; step <= n; ++step) {
    const int i = (currentIndex() + step + n) % n;
    if (itemText(i).startsWith(text, Qt::CaseInsensitive)) {
      return i;
    }
  }
  return -1;
}

void Chooser::keyPressEvent(QKeyEvent *event) {
  // The field is read-only, so typed text goes to the list: the next entry that starts with it.
  const QString text = event->text();
  const bool typed = !text.isEmpty() && text.at(0).isPrint() &&
                     !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  if (!typed || count() == 0) {
    QComboBox::keyPressEvent(event);
    return;
  }
  event->accept();
  const int next = NextStartingWith(text);
  if (next < 0) {
    return;
  }
  if (next == currentIndex()) {
    Activated(next);
  } else {
    setCurrentIndex(next);
  }
}

}  // namespace vane::eepvane
