#pragma once

#include <array>
#include <cstdint>

namespace vane::magvane {

inline constexpr int kImageCells = 2050;      // ConfigImage: cells 0 to 2049
inline constexpr int kImageFlagsCell = 2049;  // ImageFlags: what has been loaded into the image
inline constexpr int kMsrCells = 257;         // MsrTable: the reader's 256 bytes plus one
inline constexpr int kMsrAreaStart = 1792;    // ConfigImage[1792 + i] mirrors MsrTable[i]
inline constexpr int kSideBlockStart = 1536;  // ConfigImage[1536 + i] mirrors SideBlock[i]
inline constexpr int32_t kFlagsSettingsRead = 0x04;  // or'ed in by the settings window's read
inline constexpr int32_t kFlagsDeviceRead = 0x0F;    // or'ed in by the main menu's read

// Cells of MsrTable the windows and presets edit.
inline constexpr int kCellOptions = 2;         // 0x04 MSR function, 0x80 beep after good read
inline constexpr int kCellDelay = 40;          // output delay in ms, BCD
inline constexpr int kCellTracks = 49;         // 0x01..0x04 tracks 1 to 3, 0x08 sentinels
inline constexpr int kCellLanguage = 68;       // '0' + position in the language list
inline constexpr int kCellErrorBeep = 70;      // 1 = beep on a bad read
inline constexpr int kCellTrackPre1 = 71;      // track 1..3 preambles at 71, 79, 87
inline constexpr int kCellTrackPost1 = 95;     // track 1..3 postambles at 95, 103, 111
inline constexpr int kCellOutputFormat = 128;  // 0x01 scan codes, 0x06 output way, 0x08 LRC
inline constexpr int kCellScanGroups = 130;    // ten scan-code sequences of ten cells
inline constexpr int kCellJisPre = 230;        // JIS II preamble, 8 cells
inline constexpr int kCellJisPost = 238;       // JIS II postamble, 8 cells

// Layout of the data preamble and postamble, fixed by the firmware version for a whole run.
struct Layout {
  bool fw200;
  int preambleStart;
  int postambleStart;
  int preambleLength;
};
inline constexpr Layout kLayout200{true, 3, 11, 8};
inline constexpr Layout kLayout190{false, 50, 53, 3};

// All of magvane's settings: the image the files hold, the table the windows edit and the
// device mirrors, and the keyboard-area cells kept aside across clears.
struct ConfigTables {
  std::array<int32_t, kImageCells> ConfigImage{};
  std::array<int32_t, kMsrCells> MsrTable{};
  std::array<int32_t, 10> SideCells{};  // index 0 unused
  std::array<int32_t, 256> SideBlock{};

  bool Fw200Mode = true;
  int PreambleStart = kLayout200.preambleStart;
  int PostambleStart = kLayout200.postambleStart;
  int PreambleLength = kLayout200.preambleLength;

  // True while a settings window fills itself from MsrTable.
  bool RefreshInProgress = false;
  // True while the working tables hold only what the program made up (it started without its
  // defaults file): nothing from a reader, a file or the person's edits. Programming them then
  // asks first.
  bool SettingsInvented = false;

  int32_t &ImageFlags() { return ConfigImage[kImageFlagsCell]; }
  int32_t ImageFlags() const { return ConfigImage[kImageFlagsCell]; }

  // ConfigImage -> MsrTable and the side tables (ImageFlags is not copied).
  void DeviceSettings();
  // The reverse of DeviceSettings.
  void CollectSettings();
  // MsrTable -> the MSR area of ConfigImage, nothing else.
  void StoreMsrArea();
  // Sets Fw200Mode and the preamble cells for the 2.00 (true) or 1.90 (false) layout.
  void SetLayout(bool fw200);
  // Start-up: takes defaults into ConfigImage, copies them to the working tables, then clears
  // the whole image, ImageFlags included.
  void StartUp(const std::array<int32_t, kImageCells> &defaults);
  // Main-menu read: clears image cells 128 to 1920, puts the 256 device bytes into the MSR
  // area, ors 0x0F into ImageFlags and runs DeviceSettings.
  void TakeDeviceBytes(const std::array<uint8_t, 256> &bytes);
};

// The character-mode preset is kept in the 2.00 layout. For a 1.90 reader its data preamble and
// postamble move to that layout's cells (the first three characters of each), and cells 3 to 18,
// which the 1.90 layout does not define, take what the reader holds, so the program writes
// nothing there that it made up.
void FitPresetTo190(std::array<int32_t, kImageCells> &image, const std::array<uint8_t, 256> &held);

}  // namespace vane::magvane
