#pragma once

#include <vector>

namespace vane::eepvane {

// Which frames stand on which tab page, top to bottom; the rows of a frame are the items the
// item table places in it. The visible tab control holds the MSR settings; the other holds the
// barcode settings and sits below the client area.
struct FrameLayout {
  const char *objectName;  // "Frame1", "frame3(11)" ...
  const char *caption;
  bool columnHeadings;  // "Item List", "Current Setting", "Action" above the rows
};

struct PageLayout {
  const char *caption;
  std::vector<FrameLayout> frames;
};

// Frame4 is placed by the window itself (between frame3(12) and frame3(13)); it carries no rows.
inline constexpr const char *kFrame4Marker = "Frame4";

const std::vector<PageLayout> &MsrPages();      // SSTab2
const std::vector<PageLayout> &BarcodePages();  // SSTab1

}  // namespace vane::eepvane
