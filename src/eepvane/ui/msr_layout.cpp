/*
 * Defines the tab pages of both tab controls as frame lists. Each list is a function-local static,
 * built on first use and returned by reference. Column headings are switched on only for the first
 * frame of a page.
 */
#include "eepvane/ui/msr_layout.h"

namespace vane::eepvane {

const std::vector<PageLayout> &MsrPages() {
  // Frame4 stands between the error and parity frames and carries the scan-code switch.
  static const std::vector<PageLayout> pages = {
      {"MSR Basic", {{"Frame1", "Common Setting", true}}},
      {"MSR /1",
       {{"frame3(11)", "Preamble/Postamble Setting", true},
        {"frame3(10)", "Msr Common Setting", false}}},
      {"MSR/ 2",
       {{"frame3(12)", "Error Setting", true},
        {kFrame4Marker, "", false},
        {"frame3(13)", "Parity Check", false}}},
  };
  return pages;
}

const std::vector<PageLayout> &BarcodePages() {
  // "Basic", "Msr/1" and "Msr/2" have no frames, so their pages stay empty.
  static const std::vector<PageLayout> pages = {
      {"Basic", {}},
      {"Barcode/1", {{"Frame2", "Barcode Setting", true}, {"frame3(0)", "Code 39", false}}},
      {"Barcode/2",
       {{"frame3(1)", "Code Bar", true},
        {"frame3(2)", "Code MSI", false},
        {"frame3(3)", "Code 128", false}}},
      {"Barcode/3", {{"frame3(4)", "Interleaved 2/5", true}, {"frame3(5)", "Code 11", false}}},
      {"Barcode/4", {{"frame3(6)", "UPC-E", true}, {"frame3(7)", "UPC-A", false}}},
      {"Barcode/5", {{"frame3(8)", "EAN-8", true}, {"frame3(9)", "EAN-13", false}}},
      {"Msr/1", {}},
      {"Msr/2", {}},
  };
  return pages;
}

}  // namespace vane::eepvane
