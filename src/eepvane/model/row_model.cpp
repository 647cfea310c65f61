/*
 * Keeps the state the main window displays: item rows indexed kFirstItem..kLastItem, combos 1..5,
 * two captions and the Cmdql flag. Each mutator checks its index and ignores an out-of-range one
 * or reports false. Otherwise it changes the state and then calls the matching on...Changed
 * callback, so the window can mirror the change. The constructor seeds the rows and item combos
 * from the item table. GoRefresh copies row selections into chooser texts, so it belongs after the
 * selections are set.
 */
#include "eepvane/model/row_model.h"

namespace vane::eepvane {

namespace {

// combos_ has six slots so that k can index it directly; slot 0 is never used.
constexpr int kComboCount = 5;

bool IsComboIndex(int k) {
  return k >= 1 && k <= kComboCount;
}

}  // namespace

RowModel::RowModel() {
  for (int n = kFirstItem; n <= kLastItem; ++n) {
    const ItemInfo &info = Item(n);
    ItemRow &row = rows_[static_cast<size_t>(n)];
    row.entries = info.choices;
    if (info.kind == ItemKind::Fixed) {
      row.selected = 0;
    }
    if (info.chooser.rfind("cb(", 0) == 0) {
      row.chooserText = info.choices.front();
    }
  }
  // The callbacks are still empty during construction, so these SetComboText calls select the
  // matching entry without notifying anyone.
  for (int k = 1; k <= kItemCombos; ++k) {
    const ItemInfo &info = Item(ComboItem(k));
    combos_[static_cast<size_t>(k)].entries = info.choices;
    SetComboText(k, info.choices.front());
  }
  combos_[kScanCodeCombo].entries = {"NO", "YES"};
}

const ItemRow &RowModel::Row(int n) const {
  // An index outside the rows gets a shared empty row, so Selected gives -1 and SelectedText gives
  // "".
  static const ItemRow kNoRow;
  return n >= kFirstItem && n <= kLastItem ? rows_[static_cast<size_t>(n)] : kNoRow;
}

bool RowModel::Select(int n, int position) {
  if (n < kFirstItem || n > kLastItem) {
    return false;
  }
  ItemRow &row = rows_[static_cast<size_t>(n)];
  if (position < 0 || position >= static_cast<int>(row.entries.size())) {
    return false;
  }
  row.selected = position;
  RowChanged(n);
  return true;
}

void RowModel::ClearSelection(int n) {
  if (n < kFirstItem || n > kLastItem) {
    return;
  }
  rows_[static_cast<size_t>(n)].selected = -1;
  RowChanged(n);
}

void RowModel::ClearAllSelections() {
  for (int n = kFirstItem; n <= kLastItem; ++n) {
    ClearSelection(n);
  }
}

void RowModel::SetSingleEntry(int n, const std::string &text) {
  if (n < kFirstItem || n > kLastItem) {
    return;
  }
  ItemRow &row = rows_[static_cast<size_t>(n)];
  row.entries = {text};
  row.selected = 0;
  RowChanged(n);
}

void RowModel::SetChooserText(int n, const std::string &text) {
  if (n < kFirstItem || n > kLastItem) {
    return;
  }
  rows_[static_cast<size_t>(n)].chooserText = text;
  RowChanged(n);
}

const ComboState &RowModel::Combo(int k) const {
  static const ComboState kNoCombo;
  return IsComboIndex(k) ? combos_[static_cast<size_t>(k)] : kNoCombo;
}

// The text is kept even when no entry matches it: with {"NO", "YES"}, "YES" selects 1, while
// "MAYBE" leaves selected at -1.
void RowModel::SetComboText(int k, const std::string &text) {
  if (!IsComboIndex(k)) {
    return;
  }
  ComboState &c = combos_[static_cast<size_t>(k)];
  c.text = text;
  c.selected = -1;
  for (size_t i = 0; i < c.entries.size(); ++i) {
    if (c.entries[i] == text) {
      c.selected = static_cast<int>(i);
      break;
    }
  }
  ComboChanged(k);
}

bool RowModel::SelectCombo(int k, int position) {
  if (!IsComboIndex(k)) {
    return false;
  }
  ComboState &c = combos_[static_cast<size_t>(k)];
  if (position < 0 || position >= static_cast<int>(c.entries.size())) {
    return false;
  }
  c.selected = position;
  c.text = c.entries[static_cast<size_t>(position)];
  ComboChanged(k);
  return true;
}

// Re-applying the old text resolves the selection again against the new entries, and the window
// hears a single change.
void RowModel::SetComboEntries(int k, const std::vector<std::string> &entries) {
  if (!IsComboIndex(k)) {
    return;
  }
  combos_[static_cast<size_t>(k)].entries = entries;
  SetComboText(k, combos_[static_cast<size_t>(k)].text);
}

void RowModel::ShowScanCodeMode(int scanCodeMode) {
  // Only mode 1 means hexadecimal; any other value gives the character caption and disables Cmdql.
  frame311Caption_ = scanCodeMode == 1 ? kFrame311Hex : kFrame311Chars;
  cmdqlEnabled_ = scanCodeMode == 1;
  CaptionsChanged();
}

void RowModel::GoRefresh(int scanCodeMode) {
  // This is set before ShowScanCodeMode, so that call's single CaptionsChanged covers both
  // captions.
  frame4Caption_ = kFrame4Caption;
  ShowScanCodeMode(scanCodeMode);
  for (int n : RefreshedChoiceItems()) {
    // A row without a selection gets an empty chooser text.
    SetChooserText(n, SelectedText(n));
  }
  SetComboText(kScanCodeCombo, scanCodeMode == 1 ? "YES" : "NO");
}

void RowModel::Scroll(int n) {
  if (n < kFirstItem || n > kLastItem) {
    return;
  }
  const ItemKind kind = Item(n).kind;
  const int selected = Selected(n);
  switch (kind) {
    case ItemKind::Country:
    case ItemKind::ReaderType:
    case ItemKind::StartStop:
      return;
    case ItemKind::Supplemental:
      // Supplemental rows cycle through 0, 1, 2 and back to 0, and a row with no selection stays
      // unselected. A row with fewer than three entries refuses the step through Select.
      if (selected >= 0 && selected <= 2) {
        Select(n, (selected + 1) % 3);
      }
      return;
    default:
      // A one-entry row has no entry 1; the selection stays as it is.
      Select(n, selected == 0 ? 1 : 0);
      return;
  }
}

// An unset callback is skipped, so the model also works with no window attached.
void RowModel::RowChanged(int n) {
  if (onRowChanged) {
    onRowChanged(n);
  }
}

void RowModel::ComboChanged(int k) {
  if (onComboChanged) {
    onComboChanged(k);
  }
}

void RowModel::CaptionsChanged() {
  if (onCaptionsChanged) {
    onCaptionsChanged();
  }
}

}  // namespace vane::eepvane
