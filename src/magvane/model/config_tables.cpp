/*
 * Copies settings between the flat configuration image and the working tables in both directions,
 * and prepares the image at start-up and after a device read. DeviceSettings and CollectSettings
 * mirror each other cell for cell. A table spread by one and gathered by the other therefore comes
 * back unchanged.
 */
#include "magvane/model/config_tables.h"

#include <cstddef>

namespace vane::magvane {

namespace {
constexpr int kSideCellSingle = 1296;  // SideCells[1]
constexpr int kSideCellsLow = 1300;    // SideCells[6..9]
constexpr int kSideCellsHigh = 1306;   // SideCells[2..5]
constexpr int kDeviceClearFrom = 128;  // the main-menu read clears 128 to 1920
constexpr int kDeviceClearTo = 1920;
}  // namespace

void ConfigTables::DeviceSettings() {
  // kMsrCells is 257, so image cells 1792..2048 are copied; cell 2049, which is ImageFlags, is
  // left out.
  for (int i = 0; i < kMsrCells; ++i) {
    MsrTable[i] = ConfigImage[kMsrAreaStart + i];
  }
  SideCells[1] = ConfigImage[kSideCellSingle];
  for (int k = 0; k < 4; ++k) {
    SideCells[6 + k] = ConfigImage[kSideCellsLow + k];
    SideCells[2 + k] = ConfigImage[kSideCellsHigh + k];
  }
  for (int i = 0; i < 256; ++i) {
    SideBlock[i] = ConfigImage[kSideBlockStart + i];
  }
}

void ConfigTables::CollectSettings() {
  StoreMsrArea();
  ConfigImage[kSideCellSingle] = SideCells[1];
  for (int k = 0; k < 4; ++k) {
    ConfigImage[kSideCellsLow + k] = SideCells[6 + k];
    ConfigImage[kSideCellsHigh + k] = SideCells[2 + k];
  }
  for (int i = 0; i < 256; ++i) {
    ConfigImage[kSideBlockStart + i] = SideBlock[i];
  }
}

void ConfigTables::StoreMsrArea() {
  for (int i = 0; i < kMsrCells; ++i) {
    ConfigImage[kMsrAreaStart + i] = MsrTable[i];
  }
}

void ConfigTables::SetLayout(bool fw200) {
  const Layout &l = fw200 ? kLayout200 : kLayout190;
  Fw200Mode = l.fw200;
  PreambleStart = l.preambleStart;
  PostambleStart = l.postambleStart;
  PreambleLength = l.preambleLength;
}

void ConfigTables::StartUp(const std::array<int32_t, kImageCells> &defaults) {
  ConfigImage = defaults;
  DeviceSettings();
  ConfigImage.fill(0);
}

void ConfigTables::TakeDeviceBytes(const std::array<uint8_t, 256> &bytes) {
  // The clear runs from 128 through 1920 inclusive, covering the side block and part of the MSR
  // area. The 256 device bytes then overwrite 1792..2047, while cell 2048 lies above the cleared
  // range and keeps what it held.
  for (int i = kDeviceClearFrom; i <= kDeviceClearTo; ++i) {
    ConfigImage[i] = 0;
  }
  for (int i = 0; i < 256; ++i) {
    ConfigImage[kMsrAreaStart + i] = bytes[i];
  }
  ImageFlags() |= kFlagsDeviceRead;
  DeviceSettings();
}

void FitPresetTo190(std::array<int32_t, kImageCells> &image, const std::array<uint8_t, 256> &held) {
  int32_t *msr = image.data() + kMsrAreaStart;
  // The move must come first, because the loop below overwrites cells 3..18, which hold the
  // preset's characters. For example, cells 3..5 go to 50..52 and cells 11..13 go to 53..55.
  for (int k = 0; k < kLayout190.preambleLength; ++k) {
    msr[kLayout190.preambleStart + k] = msr[kLayout200.preambleStart + k];
    msr[kLayout190.postambleStart + k] = msr[kLayout200.postambleStart + k];
  }
  for (int i = kLayout200.preambleStart; i < kLayout200.postambleStart + kLayout200.preambleLength;
       ++i) {
    msr[i] = held[static_cast<std::size_t>(i)];
  }
}

}  // namespace vane::magvane
