/*
 * Describes the 2.00 and 1.90 reader families through shared rules. Each family binds its version
 * text, its 256-byte size, the catalogue and reader-output builders for its layout, and one
 * history-file form. History files are image text, written the way a main-menu read leaves the
 * image and read back from the MSR area.
 */
#include "magvane/model/msr_family.h"

#include <algorithm>
#include <array>

#include "magvane/model/config_files.h"
#include "magvane/model/config_tables.h"
#include "magvane/model/msr_catalogue.h"
#include "magvane/model/msr_swipe_rules.h"
#include "settings/reader_output.h"

namespace vane::magvane {

namespace {

constexpr size_t kMsrBytes = 256;

// As a main-menu read leaves the image, so that opening the file gives the reader's bytes.
std::string EncodeHistoryFile(std::span<const uint8_t> configuration) {
  // A shorter configuration is padded with zeros, and a longer one is cut at 256 bytes.
  std::array<uint8_t, kMsrBytes> bytes{};
  std::copy_n(configuration.begin(), std::min(configuration.size(), bytes.size()), bytes.begin());
  ConfigTables tables;
  // A fresh ConfigTables starts all zero, so the file holds the device bytes at 1792..2047,
  // ImageFlags 0x0F and zeros elsewhere.
  tables.TakeDeviceBytes(bytes);
  return FormatImageText(tables.ConfigImage);
}

std::string LoadHistoryFile(System &system, const std::string &path,
                            std::vector<uint8_t> &configuration) {
  ImageCells cells{};
  const std::string error = LoadImageText(system, path, cells);
  if (error.empty()) {
    // The subspan runs from 1792 to the end, 258 cells, and MsrBytes keeps the first 256.
    configuration = MsrBytes(std::span<const int32_t>(cells).subspan(kMsrAreaStart));
  }
  return error;
}

// Making fw200 a template argument gives one plain function per layout for the rules to hold.
template <bool fw200>
settings::Catalogue Describe(std::span<const int32_t> cells) {
  return DescribeMsr(cells, fw200);
}

template <bool fw200>
settings::ReaderOutput Output(std::span<const int32_t> cells) {
  return MsrReaderOutput(cells, fw200);
}

constexpr settings::HistoryFileForm kHistoryFile{kDatExtension, EncodeHistoryFile, LoadHistoryFile};

}  // namespace

const settings::FamilyRules &Fw200Rules() {
  // Built on the first call and shared after that.
  static const settings::FamilyRules rules{
      settings::ReaderFamily::Fw200, "2.00", kMsrBytes, Describe<true>, Output<true>, kHistoryFile};
  return rules;
}

const settings::FamilyRules &Fw190Rules() {
  static const settings::FamilyRules rules{settings::ReaderFamily::Fw190,
                                           "1.90",
                                           kMsrBytes,
                                           Describe<false>,
                                           Output<false>,
                                           kHistoryFile};
  return rules;
}

std::vector<uint8_t> MsrBytes(std::span<const int32_t> table) {
  std::vector<uint8_t> bytes(kMsrBytes, 0);
  for (size_t i = 0; i < bytes.size() && i < table.size(); ++i) {
    // Keeps the low byte only: -1 becomes 0xFF and 0x1234 becomes 0x34. Cells the table lacks stay
    // 0.
    bytes[i] = static_cast<uint8_t>(table[i] & 0xFF);
  }
  return bytes;
}

}  // namespace vane::magvane
