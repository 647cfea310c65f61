#include "eepvane/ui/msr_layout.h"

namespace vane::eepvane {

const std::vector<PageLayout> &MsrPages() {
  static const std::vector<PageLayout> pages = {
      {"MSR Basic", {{"Frame1", "Common Setting", {1, 2, 3, 4, 5, 6}, true}}},
      {"MSR /1",
       {{"frame3(11)", "Preamble/Postamble Setting", {65, 66, 67, 68, 69, 70, 71, 72}, true},
        {"frame3(10)", "Msr Common Setting", {60, 61, 62, 63, 64}, false}}},
      {"MSR/ 2",
       {{"frame3(12)", "Error Setting", {73, 74, 75}, true},
        {kFrame4Marker, "", {}, false},
        {"frame3(13)", "Parity Check", {76, 77, 78}, false}}},
  };
  return pages;
}

const std::vector<PageLayout> &BarcodePages() {
  static const std::vector<PageLayout> pages = {
      {"Basic", {}},
      {"Barcode/1",
       {{"Frame2", "Barcode Setting", {7, 8, 9, 10, 11, 12}, true},
        {"frame3(0)", "Code 39", {13, 14, 15, 16, 17, 18, 19, 20}, false}}},
      {"Barcode/2",
       {{"frame3(1)", "Code Bar", {21, 22, 23, 24}, true},
        {"frame3(2)", "Code MSI", {25, 26, 27, 28}, false},
        {"frame3(3)", "Code 128", {29, 30, 31, 32}, false}}},
      {"Barcode/3",
       {{"frame3(4)", "Interleaved 2/5", {33, 34, 35, 36, 37, 38}, true},
        {"frame3(5)", "Code 11", {39, 40, 41, 42, 43}, false}}},
      {"Barcode/4",
       {{"frame3(6)", "UPC-E", {44, 45, 46, 47}, true},
        {"frame3(7)", "UPC-A", {48, 49, 50, 51}, false}}},
      {"Barcode/5",
       {{"frame3(8)", "EAN-8", {52, 53, 54, 55}, true},
        {"frame3(9)", "EAN-13", {56, 57, 58, 59}, false}}},
      {"Msr/1", {}},
      {"Msr/2", {}},
  };
  return pages;
}

}  // namespace vane::eepvane
