// Magvane's key tokens, in both layouts and every field: cells become text and the text the
// same cells wherever the layout can say them; a text that passes the length check fits its
// field, so nothing a person typed is cut; nothing is read or written outside the field.
#include <vector>

#include "fuzz_support.h"
#include "magvane/model/config_tables.h"
#include "magvane/model/key_tokens.h"

namespace vane::magvane {
namespace {

constexpr int32_t kGuard = 0x5A5A5A5A;
constexpr int kStart = 1;  // one guard cell before the field, and some after

bool IsTokenCode(const TokenTable &tokens, int32_t code) {
  for (const TokenEntry &e : tokens) {
    if (!e.text.empty() && e.code == code) {
      return true;
    }
  }
  return false;
}

// A cell the layout can show as text and read back: a token's code, or a plain character
// other than the brace that would start a token.
bool Sayable(const TokenTable &tokens, int32_t cell) {
  return IsTokenCode(tokens, cell) || (cell > 0 && cell < 128 && cell != '{');
}

std::vector<int32_t> Field(int count, size_t extra = 3) {
  return std::vector<int32_t>(static_cast<size_t>(count) + kStart + extra, kGuard);
}

bool GuardsKept(const std::vector<int32_t> &table, int count) {
  for (size_t i = 0; i < table.size(); ++i) {
    const bool inField = i >= kStart && i < static_cast<size_t>(kStart + count);
    if (!inField && table[i] != kGuard) {
      return false;
    }
  }
  return true;
}

// The 2.00 layout shows a field up to its first zero cell. The 1.90 layout's empty entries
// take code 0 and show nothing, so cells after a zero still show and close up: its promise
// holds only for a field whose zeros all come at the end.
void CellsToTextToCells(const TokenTable &tokens, bool fw200, const std::string &bytes, int count) {
  std::vector<int32_t> table = Field(count);
  bool sayable = true;
  bool ended = false;
  for (int i = 0; i < count; ++i) {
    const int32_t cell = i < static_cast<int>(bytes.size()) ? static_cast<uint8_t>(bytes[i]) : 0;
    table[kStart + i] = cell;
    sayable = sayable && (ended ? fw200 || cell == 0 : cell == 0 || Sayable(tokens, cell));
    ended = ended || cell == 0;
  }
  const std::vector<int32_t> cells = table;
  const std::string text = DecodeKeyText(tokens, table, kStart, count);
  FUZZ_CHECK(GuardsKept(table, count));
  FUZZ_CHECK(KeyTextLength(tokens, text) <= count);
  if (!sayable) {
    return;
  }
  fuzz::RecordingDialogs dialogs;
  std::vector<int32_t> back = Field(count);
  EncodeKeyText(tokens, dialogs, back, kStart, text, count);
  FUZZ_CHECK(dialogs.boxes.empty());
  FUZZ_CHECK(GuardsKept(back, count));
  bool zeros = false;
  for (int i = 0; i < count; ++i) {
    zeros = zeros || cells[kStart + i] == 0;
    FUZZ_CHECK(back[kStart + i] == (zeros ? 0 : cells[kStart + i]));
  }
}

void TextFitsItsField(const TokenTable &tokens, const Layout &layout, const std::string &text,
                      int field) {
  fuzz::RecordingDialogs dialogs;
  const int count = field <= 1 ? layout.preambleLength : 8;
  if (!CheckLength(tokens, dialogs, text, field, layout.preambleLength)) {
    FUZZ_CHECK(dialogs.boxes.size() == 1);
    FUZZ_CHECK(dialogs.boxes[0].text.size() <= fuzz::kLongestMessage);
    return;
  }
  FUZZ_CHECK(dialogs.boxes.empty());
  std::vector<int32_t> table = Field(count);
  EncodeKeyText(tokens, dialogs, table, kStart, text, count);
  FUZZ_CHECK(GuardsKept(table, count));
  // The same text in a field as long as the text itself needs no cell beyond the checked length.
  const int wide = static_cast<int>(text.size()) + 1;
  std::vector<int32_t> roomy = Field(wide);
  fuzz::RecordingDialogs quiet;
  EncodeKeyText(tokens, quiet, roomy, kStart, text, wide);
  FUZZ_CHECK(GuardsKept(roomy, wide));
  for (int i = 0; i < wide; ++i) {
    FUZZ_CHECK(roomy[kStart + i] == (i < count ? table[kStart + i] : 0));
  }
}

}  // namespace
}  // namespace vane::magvane

// First byte: the layout (bit 0) and the field (the rest); then the cells of a field, which
// read as text are also what a person typed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  using namespace vane::magvane;
  if (size < 1) {
    return 0;
  }
  static const TokenTable kTokens200 = BuildTokenTable(true);
  static const TokenTable kTokens190 = BuildTokenTable(false);
  const bool fw200 = (data[0] & 1) != 0;
  const int field = (data[0] >> 1) % 10;
  const TokenTable &tokens = fw200 ? kTokens200 : kTokens190;
  const Layout &layout = fw200 ? kLayout200 : kLayout190;
  const std::string rest = vane::fuzz::Bytes(data + 1, size - 1);
  CellsToTextToCells(tokens, fw200, rest, field <= 1 ? layout.preambleLength : 8);
  TextFitsItsField(tokens, layout, rest, field);
  return 0;
}
