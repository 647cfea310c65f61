#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "eepvane/model/item_table.h"

namespace vane::eepvane {

// lstItem(n) with its chooser cb(n): the row's entries, the selected entry (the item's current
// value) and the text the chooser shows.
struct ItemRow {
  std::vector<std::string> entries;
  int selected = -1;  // -1: no selection
  std::string chooserText;

  std::string SelectedText() const {
    return selected >= 0 && selected < static_cast<int>(entries.size()) ? entries[selected] : "";
  }
};

// A drop-down combo outside the rows: Combo1..Combo4 (items 5, 6, 19, 20), Combo5 (scan-code
// switch). Setting its text to one of its entries selects that entry, as the control does.
struct ComboState {
  std::vector<std::string> entries;
  int selected = -1;
  std::string text;
};

inline constexpr const char *kFrame311Hex = "Preamble/Postamble Setting In Hexidecimal";
inline constexpr const char *kFrame311Chars = "Preamble/Postamble Setting               ";
inline constexpr const char *kFrame4Caption = "Preamble/Postamble Setting";

// The state the main window shows: rows 1..78 (the hidden barcode rows just the same), the five
// combos, the captions that change at run time and whether Cmdql is enabled. The window
// mirrors it through the change notifications.
class RowModel {
 public:
  RowModel();

  const ItemRow &Row(int n) const;
  int Selected(int n) const { return Row(n).selected; }
  std::string SelectedText(int n) const { return Row(n).SelectedText(); }
  // False, and nothing changes, when the row has no such position.
  bool Select(int n, int position);
  void ClearSelection(int n);
  void ClearAllSelections();
  // Replaces the row's entries by one entry and selects it.
  void SetSingleEntry(int n, const std::string &text);
  void SetChooserText(int n, const std::string &text);

  // k = 1..5.
  const ComboState &Combo(int k) const;
  void SetComboText(int k, const std::string &text);
  bool SelectCombo(int k, int position);
  void SetComboEntries(int k, const std::vector<std::string> &entries);

  const std::string &Frame311Caption() const { return frame311Caption_; }
  const std::string &Frame4Caption() const { return frame4Caption_; }
  bool CmdqlEnabled() const { return cmdqlEnabled_; }
  // The frame3(11) caption and Cmdql for a scan-code mode.
  void ShowScanCodeMode(int scanCodeMode);

  // gorefresh: captions, the yes/no and scanner choosers from their lists, Combo5 and Cmdql.
  void GoRefresh(int scanCodeMode);
  // The user moved the scroll bar of lstItem(n). Changes only the selection.
  void Scroll(int n);

  // Change notifications for the window.
  std::function<void(int n)> onRowChanged;
  std::function<void(int k)> onComboChanged;
  std::function<void()> onCaptionsChanged;

 private:
  void RowChanged(int n);
  void ComboChanged(int k);
  void CaptionsChanged();

  std::array<ItemRow, kLastItem + 1> rows_;
  std::array<ComboState, 6> combos_;
  std::string frame311Caption_ = "Preamble/Postamble Setting";
  std::string frame4Caption_;
  bool cmdqlEnabled_ = true;
};

}  // namespace vane::eepvane
