/*
 * Turns the EEPROM cells into a settings catalogue. The scan-code mode bit is read first. Then
 * every item from the table adds one entry by the rules of its kind: its shown text, covered bytes
 * and mask. The scan-code switch closes the list. Each entry's last argument says whether the
 * shown value encodes back to exactly the stored value.
 */
#include "eepvane/model/eeprom_catalogue.h"

#include <algorithm>
#include <vector>

#include "common/text.h"
#include "eepvane/model/item_table.h"
#include "eepvane/model/item_values.h"
#include "eepvane/model/row_model.h"
#include "eepvane/model/tokens.h"

namespace vane::eepvane {

namespace {

using Builder = settings::CatalogueBuilder;

void AddItem(Builder &b, const ItemInfo &info, bool scanCodeMode) {
  switch (info.kind) {
    case ItemKind::Fixed:
      // Fixed items cover no byte: their first choice is added at byte 0 with length 0.
      b.Add(info.frameCaption, info.label, info.choices.front(), 0, 0, 0xFF, true);
      return;
    case ItemKind::Bit: {
      const int p = DecodedPosition(info, b.Cell(info.byte));
      b.Add(info.frameCaption, info.label, info.choices[static_cast<size_t>(p)], info.byte, 1,
            info.setMask, true);
      return;
    }
    case ItemKind::Number:
      b.Add(info.frameCaption, info.label, NumberText(b.Cell(info.byte)), info.byte, 1, 0xFF, true);
      return;
    case ItemKind::Text: {
      const bool scanCodes = info.AllowsScanCodes() && scanCodeMode;
      const std::span<const int32_t> stored = b.Cells(info.byte, info.fieldLength);
      std::vector<int32_t> shown = ShownFieldBytes(stored, scanCodes);
      const std::string text = TrimBlanks(TextToTokens(FieldText(shown, scanCodes)));
      shown.resize(static_cast<size_t>(info.fieldLength), 0);
      // The shown bytes, padded back to the field length, must match the stored ones byte for
      // byte, or the entry is marked inexact.
      const bool exact = std::equal(shown.begin(), shown.end(), stored.begin());
      b.Add(info.frameCaption, info.label, text, info.byte, info.fieldLength, 0xFF, exact);
      return;
    }
    case ItemKind::Country:
    case ItemKind::ReaderType:
    case ItemKind::ScannerType:
    case ItemKind::StartStop:
    case ItemKind::Supplemental: {
      const int32_t v = b.Cell(info.byte);
      const int p = DecodedPosition(info, v);
      const std::string value = p < 0 ? "no choice" : info.choices[static_cast<size_t>(p)];
      // A value with no position shows "no choice". A value is exact only when its position
      // encodes back to that same value.
      b.Add(info.frameCaption, info.label, value, info.byte, 1, 0xFF,
            p >= 0 && EncodedChoiceValue(info, p) == v);
      return;
    }
  }
}

}  // namespace

settings::Catalogue DescribeEeprom(std::span<const int32_t> cells) {
  Builder b(cells);
  const bool scanCodeMode = (b.Cell(kScanCodeModeByte) & kScanCodeModeMask) != 0;
  for (int n = kFirstItem; n <= kLastItem; ++n) {
    AddItem(b, Item(n), scanCodeMode);
  }
  b.Add(kFrame4Caption, kScanCodeModeLabel, scanCodeMode ? "YES" : "NO", kScanCodeModeByte, 1,
        kScanCodeModeMask, true);
  return b.Finish();
}

}  // namespace vane::eepvane
