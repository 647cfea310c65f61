// The image text parser on any text: all or nothing, a short message on refusal, and what it
// takes is written back as text that reads the same.
#include "fuzz_support.h"
#include "magvane/model/config_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  using namespace vane::magvane;
  ImageCells cells;
  for (int i = 0; i < kImageCells; ++i) {
    cells[i] = -5 * i - 1;
  }
  const ImageCells before = cells;
  const std::string reason = ParseImageText(vane::fuzz::Bytes(data, size), cells);
  if (!reason.empty()) {
    FUZZ_CHECK(cells == before);
    FUZZ_CHECK(reason.size() <= vane::fuzz::kLongestMessage);
    return 0;
  }
  ImageCells back{};
  FUZZ_CHECK(ParseImageText(FormatImageText(cells), back).empty());
  FUZZ_CHECK(back == cells);
  return 0;
}
