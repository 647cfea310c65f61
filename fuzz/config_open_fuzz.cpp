// Magvane's "Open MSR configuration File" on any file content, in both layouts: a refused file
// changes no table; a taken one lands where its form says; saving it and opening the saved file
// gives the same tables.
#include "fuzz_support.h"
#include "magvane/model/config_files.h"

namespace vane::magvane {
namespace {

constexpr const char *kInput = "/program/in.dat";
constexpr const char *kSaved = "/program/saved.dat";

bool SameTables(const ConfigTables &a, const ConfigTables &b) {
  return a.ConfigImage == b.ConfigImage && a.MsrTable == b.MsrTable && a.SideCells == b.SideCells &&
         a.SideBlock == b.SideBlock;
}

// Tables that differ from anything a file is likely to hold, so that a stray write shows.
ConfigTables Recognisable(bool fw200) {
  ConfigTables t;
  t.SetLayout(fw200);
  for (int i = 0; i < kImageCells; ++i) {
    t.ConfigImage[i] = 7 * i + 3;
  }
  t.DeviceSettings();
  return t;
}

// MsrTable cells 0..127 as the 512-byte form gives them, converted as the layout wants.
std::array<int32_t, 128> OldFormCells(const std::string &bytes, bool fw200) {
  std::array<int32_t, 128> v{};
  for (int i = 0; i < 128; ++i) {
    uint32_t u = 0;
    for (int k = 3; k >= 0; --k) {
      u = (u << 8) | static_cast<uint8_t>(bytes[4 * i + k]);
    }
    v[i] = static_cast<int32_t>(u);
  }
  if (fw200) {
    for (int k = 0; k < 3; ++k) {
      v[3 + k] = v[50 + k];
      v[11 + k] = v[53 + k];
    }
    for (int k = 6; k <= 10; ++k) {
      v[k] = 0;
      v[k + 8] = 0;
    }
  }
  return v;
}

void OpenInLayout(const std::string &content, bool fw200) {
  fuzz::MemorySystem system;
  system.files[kInput] = content;
  fuzz::RecordingDialogs dialogs;
  ConfigTables tables = Recognisable(fw200);
  const ConfigTables before = tables;
  dialogs.QueueFileName(kInput);
  if (!OpenConfigFile(tables, dialogs, system)) {
    FUZZ_CHECK(SameTables(tables, before));
    FUZZ_CHECK(dialogs.boxes.size() == 1);
    FUZZ_CHECK(dialogs.boxes[0].text.size() <= fuzz::kLongestMessage);
    return;
  }
  FUZZ_CHECK(dialogs.boxes.empty());
  if (content.size() == static_cast<size_t>(kOldFormBytes)) {
    const std::array<int32_t, 128> cells = OldFormCells(content, fw200);
    for (int i = 0; i < kImageCells; ++i) {
      const bool inForm = i >= kMsrAreaStart && i < kMsrAreaStart + 128;
      FUZZ_CHECK(tables.ConfigImage[i] ==
                 (inForm ? cells[i - kMsrAreaStart] : before.ConfigImage[i]));
    }
  }

  dialogs.QueueFileName(kSaved);
  FUZZ_CHECK(SaveConfigFile(tables, dialogs, system));
  ConfigTables reopened = Recognisable(fw200);
  dialogs.QueueFileName(kSaved);
  FUZZ_CHECK(OpenConfigFile(reopened, dialogs, system));
  FUZZ_CHECK(dialogs.boxes.empty());
  FUZZ_CHECK(SameTables(reopened, tables));
}

}  // namespace
}  // namespace vane::magvane

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string content = vane::fuzz::Bytes(data, size);
  vane::magvane::OpenInLayout(content, true);
  vane::magvane::OpenInLayout(content, false);
  return 0;
}
