/*
 * Turns the 256 MSR cells into a settings catalogue. Each entry names a group, a caption, the text
 * a window would show, the cells it covers with a mask, and whether that text is exact. Exact
 * means the shown value would write the stored cells back unchanged. For the character fields and
 * scan-code groups this is tested by re-encoding the shown text and comparing it with the stored
 * cells. Entries are added in a set order, settings first, then character fields, then scan-code
 * groups, before Finish.
 */
#include "magvane/model/msr_catalogue.h"

#include <algorithm>
#include <vector>

#include "magvane/model/advanced_form.h"
#include "magvane/model/key_tokens.h"
#include "magvane/model/msr_settings_form.h"

namespace vane::magvane {

namespace {

using settings::HexByte;
using Builder = settings::CatalogueBuilder;

constexpr const char *kMsrSettingGroup = "Msr Setting ";

// Only the low byte is checked: 0x25 is valid BCD, while 0x2A and 0xA5 are not.
bool IsBcd(int32_t v) {
  return (v & 0x0F) <= 9 && ((v >> 4) & 0x0F) <= 9;
}

// A silent stand-in for the message boxes: the catalogue re-encodes texts only to see whether
// they come back as stored, and a token that is not found just makes them differ.
class NoDialogs : public Dialogs {
 public:
  // Answers Ok to every message and returns no input and no file name, so encoding never waits on
  // a person.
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
  const int32_t language = b.Cell(kCellLanguage);
  const int position = LanguagePositionForCell(language);
  // The language is exact only when the cell equals kLanguageBase plus the position found for it,
  // so a cell that matches no listed language is shown but marked inexact.
  b.Add(kMsrSettingGroup, kLanguageCaption, kLanguages[static_cast<size_t>(position)],
        kCellLanguage, 1, 0xFF, language == kLanguageBase + position);

  const int32_t delay = b.Cell(kCellDelay);
  b.Add(kMsrSettingGroup, kDelayCaption, DelayTextForCell(delay), kCellDelay, 1, 0xFF,
        IsBcd(delay));

  for (const MsrOptionRow &row : MsrOptionRows()) {
    // Rows marked onlyFw200 are left out of a 1.90 catalogue.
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
    // The comparison is against the stored cells, not the decoded copy. A cell cleared by
    // decoding, such as a code of 128 or more that names no key, therefore marks the field
    // inexact.
    const bool exact = std::equal(again.begin(), again.end(), stored.begin());
    b.Add(kCharactersCaption, kCharFieldCaptions[static_cast<size_t>(f)], text, first, count, 0xFF,
          exact);
  }
}

void AddScanCodeGroups(Builder &b) {
  // The window shows a sequence up to its first zero and a 255 as no code.
  constexpr int32_t kNoScanCode = 255;
  for (int g = 0; g < kScanGroups; ++g) {
    const int first = ScanGroupStart(g);
    const std::span<const int32_t> stored = b.Cells(first, kBoxesPerGroup);
    std::vector<int32_t> shown;
    // Example: stored 1C, FF, 1D, 0, ... shows two codes. Re-encoded as 1C, 1D, 0, ... it differs
    // from the stored cells, so the group is inexact; any nonzero cell after the first zero does
    // the same.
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
      text += (text.empty() ? "" : " ") + HexByte(v);
    }
    std::vector<int32_t> again(shown);
    again.resize(kBoxesPerGroup, 0);
    const bool exact = std::equal(again.begin(), again.end(), stored.begin());
    b.Add(kScanCodesCaption, kScanGroupCaptions[static_cast<size_t>(g)], text, first,
          kBoxesPerGroup, 0xFF, exact);
  }
}

}  // namespace

settings::Catalogue DescribeMsr(std::span<const int32_t> cells, bool fw200) {
  Builder b(cells);
  AddMsrSettings(b, fw200);
  AddCharacterFields(b, fw200);
  AddScanCodeGroups(b);
  return b.Finish();
}

}  // namespace vane::magvane
