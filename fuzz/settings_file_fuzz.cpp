// Eepvane's settings file on any content: a short or oversized file changes nothing; a taken
// one gives entries 0..127 from its first 512 bytes, and saving them gives those bytes back.
#include "eepvane/app/image_operations.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  using namespace vane::eepvane;
  const std::string content = vane::fuzz::Bytes(data, size);
  vane::fuzz::MemorySystem system;
  system.files["/settings.bin"] = content;
  Image image;
  for (int i = 0; i < kImageEntries; ++i) {
    image[i] = 1000 + i;
  }
  const Image before = image;
  const std::string error = LoadSettingsFile(system, "/settings.bin", image);
  if (size < static_cast<size_t>(kSettingsFileBytes) || size > kMaxSettingsFileBytes) {
    FUZZ_CHECK(!error.empty());
    FUZZ_CHECK(error.size() <= vane::fuzz::kLongestMessage);
    FUZZ_CHECK(image == before);
    return 0;
  }
  FUZZ_CHECK(error.empty());
  FUZZ_CHECK(image[kImageEntries - 1] == before[kImageEntries - 1]);
  const std::string saved = EncodeSettingsFile(image);
  FUZZ_CHECK(saved == content.substr(0, kSettingsFileBytes));
  Image back = before;
  FUZZ_CHECK(DecodeSettingsFile(saved, back));
  FUZZ_CHECK(back == image);
  return 0;
}
