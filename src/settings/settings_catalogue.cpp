#include "settings/settings_catalogue.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "common/text.h"
#include "eepvane/model/item_table.h"
#include "eepvane/model/item_values.h"
#include "eepvane/model/row_model.h"
#include "eepvane/model/tokens.h"
#include "magvane/model/advanced_form.h"
#include "magvane/model/key_tokens.h"
#include "magvane/model/msr_settings_form.h"

namespace vane::settings {

namespace {

constexpr size_t kMsrBytes = 256;
constexpr size_t kEepromBytes = 128;

std::string Hex2(int value) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned>(value & 0xFF));
  return buf;
}

// The stored bits behind a value the window cannot show exactly.
std::string StoredBits(std::span<const int32_t> bytes, uint8_t mask) {
  if (bytes.size() == 1) {
    return "(0x" + Hex2(bytes[0] & mask) + ")";
  }
  std::string text = "(";
  for (size_t i = 0; i < bytes.size(); ++i) {
    text += (i == 0 ? "" : " ") + Hex2(bytes[i] & mask);
  }
  return text + ")";
}

// Collects the settings of one configuration; the bits no setting took become "Other bytes".
class Builder {
 public:
  explicit Builder(std::vector<int32_t> cells) : cells_(std::move(cells)), taken_(cells_.size()) {}

  int32_t Cell(int index) const { return cells_[static_cast<size_t>(index)]; }
  std::span<const int32_t> Cells(int first, int count) const {
    return {cells_.data() + first, static_cast<size_t>(count)};
  }

  // exact: the value text determines the covered bits; otherwise the stored bytes follow it.
  void Add(const std::string &group, const std::string &name, std::string value, int first,
           int count, uint8_t mask, bool exact) {
    Setting s;
    s.group = TrimBlanks(group);
    s.name = TrimBlanks(name);
    if (!exact) {
      value += (value.empty() ? "" : " ") + StoredBits(Cells(first, count), mask);
    }
    s.value = std::move(value);
    s.mask = mask;
    for (int b = first; b < first + count; ++b) {
      s.bytes.push_back(b);
      s.storedBits.push_back(static_cast<uint8_t>(Cell(b) & mask));
      taken_[static_cast<size_t>(b)] |= mask;
    }
    list_.push_back(std::move(s));
  }

  Catalogue Finish() {
    for (size_t b = 0; b < cells_.size(); ++b) {
      const auto rest = static_cast<uint8_t>(~taken_[b]);
      if (rest == 0) {
        continue;
      }
      const std::string name = "Byte " + std::to_string(b) + (rest == 0xFF ? "" : ", other bits");
      const int32_t bits = cells_[b] & rest;
      Add(kOtherBytesGroup, name, "0x" + Hex2(bits), static_cast<int>(b), 1, rest, true);
    }
    return std::move(list_);
  }

 private:
  std::vector<int32_t> cells_;
  std::vector<uint8_t> taken_;
  Catalogue list_;
};

// --- 2.00 and 1.90 readers -------------------------------------------------------------

constexpr const char *kMsrSettingGroup = "Msr Setting ";

bool IsBcd(int32_t v) {
  return (v & 0x0F) <= 9 && ((v >> 4) & 0x0F) <= 9;
}

// A silent stand-in for the message boxes: the catalogue re-encodes texts only to see whether
// they come back as stored, and a token that is not found just makes them differ.
class NoDialogs : public Dialogs {
 public:
  Answer MessageBox(const std::string &, const std::string &, Icon, Buttons) override {
    return Answer::Ok;
  }
  std::optional<std::string> InputBox(const std::string &, const std::string &,
                                      const std::string &) override {
    return std::nullopt;
  }
  std::string OpenFileName(const FileDialogSpec &) override { return {}; }
  std::string SaveFileName(const FileDialogSpec &) override { return {}; }
};

void AddMsrSettings(Builder &b, bool fw200) {
  using namespace magvane;
  const int32_t language = b.Cell(kCellLanguage);
  const int position = LanguagePositionForCell(language);
  b.Add(kMsrSettingGroup, kLanguageCaption, kLanguages[static_cast<size_t>(position)],
        kCellLanguage, 1, 0xFF, language == kLanguageBase + position);

  const int32_t delay = b.Cell(kCellDelay);
  b.Add(kMsrSettingGroup, kDelayCaption, DelayTextForCell(delay), kCellDelay, 1, 0xFF,
        IsBcd(delay));

  for (const MsrOptionRow &row : MsrOptionRows()) {
    if (row.onlyFw200 && !fw200) {
      continue;
    }
    const int32_t cell = b.Cell(row.cell);
    const int choice = ChoiceForCell(row, cell);
    const std::string value =
        choice == kNoChoice ? "no choice" : row.choices[static_cast<size_t>(choice)].caption;
    b.Add(kMsrSettingGroup, row.caption, value, row.cell, 1, static_cast<uint8_t>(row.mask),
          choice != kNoChoice);
  }
}

void AddCharacterFields(Builder &b, bool fw200) {
  using namespace magvane;
  const Layout layout = fw200 ? kLayout200 : kLayout190;
  const TokenTable tokens = BuildTokenTable(fw200);
  NoDialogs quiet;
  for (int f = 0; f < kCharFields; ++f) {
    const int first = CharFieldStart(f, layout);
    const int count = CharFieldCells(f, layout);
    const std::span<const int32_t> stored = b.Cells(first, count);
    // Decoding clears cells it cannot show, so it works on a copy.
    std::vector<int32_t> cells(stored.begin(), stored.end());
    const std::string text = DecodeKeyText(tokens, cells, 0, count);
    std::vector<int32_t> again(static_cast<size_t>(count), 0);
    EncodeKeyText(tokens, quiet, again, 0, text, count);
    const bool exact = std::equal(again.begin(), again.end(), stored.begin());
    b.Add(kCharactersCaption, kCharFieldCaptions[static_cast<size_t>(f)], text, first, count, 0xFF,
          exact);
  }
}

void AddScanCodeGroups(Builder &b) {
  using namespace magvane;
  // The window shows a sequence up to its first zero and a 255 as no code.
  constexpr int32_t kNoScanCode = 255;
  for (int g = 0; g < kScanGroups; ++g) {
    const int first = ScanGroupStart(g);
    const std::span<const int32_t> stored = b.Cells(first, kBoxesPerGroup);
    std::vector<int32_t> shown;
    for (int32_t v : stored) {
      if (v == 0) {
        break;
      }
      if (v != kNoScanCode) {
        shown.push_back(v);
      }
    }
    std::string text;
    for (int32_t v : shown) {
      text += (text.empty() ? "" : " ") + Hex2(v);
    }
    std::vector<int32_t> again(shown);
    again.resize(kBoxesPerGroup, 0);
    const bool exact = std::equal(again.begin(), again.end(), stored.begin());
    b.Add(kScanCodesCaption, kScanGroupCaptions[static_cast<size_t>(g)], text, first,
          kBoxesPerGroup, 0xFF, exact);
  }
}

Catalogue DescribeMsr(std::vector<int32_t> cells, bool fw200) {
  Builder b(std::move(cells));
  AddMsrSettings(b, fw200);
  AddCharacterFields(b, fw200);
  AddScanCodeGroups(b);
  return b.Finish();
}

// --- 1.7 readers -----------------------------------------------------------------------

void AddItem(Builder &b, const eepvane::ItemInfo &info, bool scanCodeMode) {
  using namespace eepvane;
  switch (info.kind) {
    case ItemKind::Fixed:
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
      b.Add(info.frameCaption, info.label, value, info.byte, 1, 0xFF,
            p >= 0 && EncodedChoiceValue(info, p) == v);
      return;
    }
  }
}

Catalogue DescribeEeprom(std::vector<int32_t> cells) {
  using namespace eepvane;
  Builder b(std::move(cells));
  const bool scanCodeMode = (b.Cell(kScanCodeModeByte) & kScanCodeModeMask) != 0;
  for (int n = kFirstItem; n <= kLastItem; ++n) {
    AddItem(b, Item(n), scanCodeMode);
  }
  b.Add(kFrame4Caption, kScanCodeModeLabel, scanCodeMode ? "YES" : "NO", kScanCodeModeByte, 1,
        kScanCodeModeMask, true);
  return b.Finish();
}

}  // namespace

size_t ConfigurationSize(ReaderFamily family) {
  return family == ReaderFamily::Fw17 ? kEepromBytes : kMsrBytes;
}

ReaderFamily FamilyForLayout(bool fw200Mode) {
  return fw200Mode ? ReaderFamily::Fw200 : ReaderFamily::Fw190;
}

std::string Setting::Line() const {
  return name + ": " + value;
}

Catalogue DescribeCells(ReaderFamily family, std::span<const int32_t> cells) {
  std::vector<int32_t> bytes(ConfigurationSize(family), 0);
  for (size_t i = 0; i < bytes.size() && i < cells.size(); ++i) {
    bytes[i] = cells[i] & 0xFF;
  }
  if (family == ReaderFamily::Fw17) {
    return DescribeEeprom(std::move(bytes));
  }
  return DescribeMsr(std::move(bytes), family == ReaderFamily::Fw200);
}

Catalogue Describe(ReaderFamily family, std::span<const uint8_t> configuration) {
  const std::vector<int32_t> cells(configuration.begin(), configuration.end());
  return DescribeCells(family, cells);
}

std::vector<SettingDifference> Compare(const Catalogue &before, const Catalogue &after) {
  std::vector<SettingDifference> differences;
  const size_t n = std::min(before.size(), after.size());
  for (size_t i = 0; i < n; ++i) {
    if (before[i].storedBits != after[i].storedBits) {
      differences.push_back({before[i], after[i]});
    }
  }
  return differences;
}

std::vector<SettingDifference> Compare(ReaderFamily family, std::span<const uint8_t> before,
                                       std::span<const uint8_t> after) {
  return Compare(Describe(family, before), Describe(family, after));
}

}  // namespace vane::settings
