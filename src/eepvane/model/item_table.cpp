/*
 * Builds, on first use, a 79-entry table of the settings rows, in which index n holds row n and
 * index 0 holds an empty placeholder, and answers lookups over it. A small builder per kind fills
 * in the page place, label, EEPROM byte, masks, setting code, chooser and button. BuildTable must
 * push the rows in item-number order, because Item() indexes by position rather than by searching.
 * The other queries scan the whole table linearly and return the first match in table order.
 */
#include "eepvane/model/item_table.h"

namespace vane::eepvane {

namespace {

// The position of each entry is the decoded value. For bit rows, position 0 is "NO" and position 1
// is "YES".
const std::vector<std::string> kYesNo = {"NO", "YES"};
const std::vector<std::string> kScanner = {"Trigger", "Auto Detect"};
const std::vector<std::string> kSupplemental = {"0", "2", "5"};
// Order fixes the stored byte: GERMANY is at position 3, so it is stored as 0x30 + 3 = 0x33 in
// byte 68.
const std::vector<std::string> kCountries = {"US", "UK", "FRANCE", "GERMANY", "SPAIN", "ITALY"};
// Stored as 0x31 + position, so TK12 (position 3) is 0x34. The heads table in the swipe rules
// relies on this same order.
const std::vector<std::string> kReaderTypes = {"TK1", "TK2", "TK3", "TK12", "TK23", "TK123"};
const std::vector<std::string> kStartStop = {"*", "-", ".", " ", "$", "/", "+"};

// Where a row appears on the form; it is copied into every ItemInfo built for that page.
struct Place {
  const char *tabControl;
  const char *frameName;
  const char *frameCaption;
};

constexpr Place kCommon = {"SSTab2", "Frame1", "Common Setting"};
constexpr Place kBarcode = {"SSTab1", "Frame2", "Barcode Setting"};
constexpr Place kCode39 = {"SSTab1", "frame3(0)", "Code 39"};
constexpr Place kCodeBar = {"SSTab1", "frame3(1)", "Code Bar"};
constexpr Place kCodeMsi = {"SSTab1", "frame3(2)", "Code MSI"};
constexpr Place kCode128 = {"SSTab1", "frame3(3)", "Code 128"};
constexpr Place kI25 = {"SSTab1", "frame3(4)", "Interleaved 2/5"};
constexpr Place kCode11 = {"SSTab1", "frame3(5)", "Code 11"};
constexpr Place kUpcE = {"SSTab1", "frame3(6)", "UPC-E"};
constexpr Place kUpcA = {"SSTab1", "frame3(7)", "UPC-A"};
constexpr Place kEan8 = {"SSTab1", "frame3(8)", "EAN-8"};
constexpr Place kEan13 = {"SSTab1", "frame3(9)", "EAN-13"};
constexpr Place kMsrCommon = {"SSTab2", "frame3(10)", "Msr Common Setting"};
constexpr Place kPrePost = {"SSTab2", "frame3(11)", "Preamble/Postamble Setting"};
constexpr Place kErrors = {"SSTab2", "frame3(12)", "Error Setting"};
constexpr Place kParity = {"SSTab2", "frame3(13)", "Parity Check"};

// Leaves byte at -1, the masks at 0 and settingCode at -1 unless a builder sets them, so Fixed
// rows have no byte and are never sent.
ItemInfo Base(int item, const Place &place, const char *label, ItemKind kind) {
  ItemInfo info;
  info.item = item;
  info.tabControl = place.tabControl;
  info.frameName = place.frameName;
  info.frameCaption = place.frameCaption;
  info.label = label;
  info.kind = kind;
  return info;
}

// One entry only, always on the Common Setting page, and with no chooser.
ItemInfo Fixed(int item, const char *label, const char *entry) {
  ItemInfo info = Base(item, kCommon, label, ItemKind::Fixed);
  info.choices = {entry};
  info.button = "Write";
  return info;
}

// YES ORs setMask into the byte and NO keeps the clearMask bits. For example, item 4 sets 0x80 in
// byte 2 for YES and ANDs byte 2 with 0x7F for NO.
ItemInfo Bit(int item, const Place &place, const char *label, int byte, uint8_t setMask,
             uint8_t clearMask, int code) {
  ItemInfo info = Base(item, place, label, ItemKind::Bit);
  info.choices = kYesNo;
  info.byte = byte;
  info.setMask = setMask;
  info.clearMask = clearMask;
  info.settingCode = code;
  // The chooser name comes from the item number, so item 4 gets "cb(4)".
  info.chooser = "cb(" + std::to_string(item) + ")";
  info.button = "Write";
  return info;
}

// No choices, so the row is edited rather than picked, hence the "Edit" button.
ItemInfo Number(int item, const Place &place, const char *label, int byte, int code) {
  ItemInfo info = Base(item, place, label, ItemKind::Number);
  info.byte = byte;
  info.settingCode = code;
  info.button = "Edit";
  return info;
}

// The field covers firstByte..firstByte + length - 1; TextItemAt and TextItemEndingAt search over
// that range.
ItemInfo Text(int item, const Place &place, const char *label, int firstByte, int length,
              int code) {
  ItemInfo info = Base(item, place, label, ItemKind::Text);
  info.byte = firstByte;
  info.fieldLength = length;
  info.settingCode = code;
  info.button = "Edit";
  return info;
}

ItemInfo Choice(int item, const Place &place, const char *label, ItemKind kind,
                const std::vector<std::string> &choices, int byte, int code, std::string chooser) {
  ItemInfo info = Base(item, place, label, kind);
  info.choices = choices;
  info.byte = byte;
  info.settingCode = code;
  // An empty chooser falls back to the row's own cb(n). A name such as "Combo3" makes ComboNumber
  // return 3.
  info.chooser = chooser.empty() ? "cb(" + std::to_string(item) + ")" : std::move(chooser);
  info.button = "Write";
  return info;
}

// All four supplemental rows share the "0", "2", "5" list and the same label.
ItemInfo Supplemental(int item, const Place &place, int byte, int code) {
  return Choice(item, place, "Use Supplemental Digits", ItemKind::Supplemental, kSupplemental, byte,
                code, "");
}

// Element index must equal item number for Item(n) to be correct, so rows are pushed strictly from
// 1 to 78 with none skipped.
std::vector<ItemInfo> BuildTable() {
  std::vector<ItemInfo> t;
  // A default ItemInfo (item 0, kind Fixed, byte -1, settingCode -1) that Item() returns for any
  // number outside 1..78.
  t.emplace_back();  // no item 0
  t.push_back(Fixed(1, "Interface Used", "KEYBOARD"));
  t.push_back(Fixed(2, "Type of Keyboard Output", "AT"));
  t.push_back(Number(3, kCommon, "Time Delay Of Key Storkes (ms)", 40, 74));
  t.push_back(Bit(4, kCommon, "Sound Buzzer When Good Read", 2, 0x80, 0x7F, 97));
  // Items 5, 6, 19 and 20 take Combo1..Combo4, which is how ComboItem finds them again.
  t.push_back(Choice(kCountryItem, kCommon, "Country Code", ItemKind::Country, kCountries, 68, 43,
                     "Combo1"));
  t.push_back(Choice(kReaderTypeItem, kCommon, "Type Of MSR", ItemKind::ReaderType, kReaderTypes,
                     69, 44, "Combo2"));
  t.push_back(Bit(7, kBarcode, "Use Barcode Reader", 2, 0x01, 0xFE, 0));
  // An empty chooser here gives item 8 its own "cb(8)".
  t.push_back(Choice(8, kBarcode, "Type Of Scanner", ItemKind::ScannerType, kScanner, 126, 30, ""));
  t.push_back(Text(9, kBarcode, "Barcode Preamble Characters", 32, 3, 2));
  t.push_back(Text(10, kBarcode, "Barcode Postamble Characters", 35, 3, 3));
  t.push_back(Bit(11, kBarcode, "Send Barcode ID", 11, 0x04, 0x0B, 1));
  t.push_back(Bit(12, kBarcode, "Use Of Auto Off", 2, 0x40, 0xBF, 95));
  t.push_back(Bit(13, kCode39, "Enable Code 39", 3, 0x01, 0xFE, 4));
  t.push_back(Bit(14, kCode39, "Check Digit Verification", 5, 0x01, 0x02, 5));
  t.push_back(Bit(15, kCode39, "Send Check Digit", 7, 0x01, 0xFE, 6));
  t.push_back(Bit(16, kCode39, "Use Full ASCII", 11, 0x02, 0x0D, 7));
  t.push_back(Number(17, kCode39, "MAX. Length Of Barcode", 20, 8));
  t.push_back(Number(18, kCode39, "MIN. Length Of Barcode", 24, 9));
  t.push_back(Choice(kStartCodeItem, kCode39, "Start Code", ItemKind::StartStop, kStartStop, 9, 10,
                     "Combo3"));
  t.push_back(Choice(kStopCodeItem, kCode39, "Stop Code", ItemKind::StartStop, kStartStop, 10, 11,
                     "Combo4"));
  t.push_back(Bit(21, kCodeBar, "Enable Code Bar", 3, 0x04, 0xFB, 12));
  t.push_back(Bit(22, kCodeBar, "Send Start/Stop Code", 11, 0x01, 0x0E, 13));
  t.push_back(Number(23, kCodeBar, "Max. Length Of Barcode", 22, 14));
  t.push_back(Number(24, kCodeBar, "Min. Length Of Barcode", 26, 15));
  t.push_back(Bit(25, kCodeMsi, "Enable Code MSI", 4, 0x01, 0x02, 80));
  t.push_back(Bit(26, kCodeMsi, "Send Check Digit", 8, 0x01, 0x02, 81));
  t.push_back(Number(27, kCodeMsi, "Max. Length Of Barcode", 12, 82));
  t.push_back(Number(28, kCodeMsi, "Min. Length Of Barcode", 13, 83));
  t.push_back(Bit(29, kCode128, "Enable Code 128", 3, 0x80, 0x7F, 26));
  t.push_back(Bit(30, kCode128, "Send Check Digit", 7, 0x80, 0x7F, 27));
  t.push_back(Number(31, kCode128, "Max. Length Of Barcode", 23, 28));
  t.push_back(Number(32, kCode128, "Min. Length Of Barcode", 27, 29));
  t.push_back(Bit(33, kI25, "Enable Interleaved 2/5", 3, 0x02, 0xFD, 18));
  t.push_back(Bit(34, kI25, "Check Digit Verification", 5, 0x02, 0x01, 19));
  t.push_back(Bit(35, kI25, "Send Check Digit", 7, 0x02, 0xFD, 20));
  t.push_back(Number(36, kI25, "Max. Length Of Barcode", 21, 21));
  t.push_back(Number(37, kI25, "Min. Length Of Barcode", 25, 22));
  t.push_back(Bit(38, kI25, "Clear Leading Zero", 11, 0x08, 0x07, 25));
  t.push_back(Bit(39, kCode11, "Enable Code 11", 4, 0x02, 0x01, 85));
  t.push_back(Bit(40, kCode11, "Check Digit Verification", 6, 0x02, 0x01, 86));
  t.push_back(Bit(41, kCode11, "Send Check Digit", 8, 0x02, 0x01, 87));
  t.push_back(Number(42, kCode11, "Max. Length Of Barcode", 14, 88));
  t.push_back(Number(43, kCode11, "Min. Length Of Barcode", 15, 89));
  t.push_back(Bit(44, kUpcE, "Enable UPC-E", 3, 0x08, 0xF7, 32));
  t.push_back(Number(45, kUpcE, "Truncate Leading Digits", 28, 33));
  t.push_back(Number(46, kUpcE, "Truncate Ending Digits", 29, 16));
  t.push_back(Supplemental(47, kUpcE, 16, 34));
  t.push_back(Bit(48, kUpcA, "Enable UPC-A", 3, 0x10, 0xEF, 35));
  t.push_back(Number(49, kUpcA, "Truncate Leading Digits", 30, 36));
  t.push_back(Number(50, kUpcA, "Truncate Ending Digits", 31, 17));
  t.push_back(Supplemental(51, kUpcA, 17, 37));
  t.push_back(Bit(52, kEan8, "Enable EAN-8", 3, 0x20, 0xDF, 38));
  t.push_back(Number(53, kEan8, "Truncate Leading Digits", 122, 31));
  t.push_back(Number(54, kEan8, "Truncate Ending Digits", 123, 23));
  t.push_back(Supplemental(55, kEan8, 18, 39));
  t.push_back(Bit(56, kEan13, "Enable EAN-13", 3, 0x40, 0xBF, 40));
  t.push_back(Number(57, kEan13, "Truncate Leading Digits", 124, 41));
  t.push_back(Number(58, kEan13, "Truncate Ending Digits", 125, 24));
  t.push_back(Supplemental(59, kEan13, 19, 42));
  t.push_back(Bit(60, kMsrCommon, "Enable MSR Function", 2, 0x04, 0xFB, 62));
  t.push_back(Bit(61, kMsrCommon, "Send Start/Stop Code", 49, 0x08, 0x17, 63));
  t.push_back(Bit(62, kMsrCommon, "Enable Track 1 Reader", 49, 0x01, 0x1E, 64));
  t.push_back(Bit(63, kMsrCommon, "Enable Track 2 Reader", 49, 0x02, 0x1D, 65));
  t.push_back(Bit(64, kMsrCommon, "Enable Track 3 Reader", 49, 0x04, 0x1B, 66));
  // Both short MSR fields hold three bytes, in scan codes too: a longer field would run into
  // its neighbour.
  t.push_back(Text(65, kPrePost, "MSR Preamble Characters", 50, 3, 46));
  t.push_back(Text(66, kPrePost, "MSR Postamble Characters", 53, 3, 47));
  // The track fields are eight bytes each and sit back to back (71..78 up to 111..118). The swipe
  // rules reach them as kTrack1PreambleItem + t and kTrack1PostambleItem + t.
  t.push_back(Text(67, kPrePost, "MSR Preamble Of Track 1", 71, 8, 67));
  t.push_back(Text(68, kPrePost, "MSR Preamble Of Track 2", 79, 8, 68));
  t.push_back(Text(69, kPrePost, "MSR Preamble Of Track 3", 87, 8, 69));
  t.push_back(Text(70, kPrePost, "MSR Postamble Of Track 1", 95, 8, 70));
  t.push_back(Text(71, kPrePost, "MSR Postamble Of Track 2", 103, 8, 71));
  t.push_back(Text(72, kPrePost, "MSR Postamble Of Track 3", 111, 8, 72));
  // Byte 70 holds six separate flags; each row's clearMask keeps the other bits when it is set to
  // NO.
  t.push_back(Bit(73, kErrors, "MSR Error Beep", 70, 0x01, 0x3E, 45));
  t.push_back(Bit(74, kErrors, "Send If Any Track OK", 70, 0x20, 0x1F, 52));
  t.push_back(Bit(75, kErrors, "Beep If Any Track OK", 70, 0x10, 0x2F, 51));
  t.push_back(Bit(76, kParity, "Track 1 Parity Check", 70, 0x02, 0x3D, 48));
  t.push_back(Bit(77, kParity, "Track 2 Parity Check", 70, 0x04, 0x3B, 49));
  t.push_back(Bit(78, kParity, "Track 3 Parity Check", 70, 0x08, 0x37, 50));
  return t;
}

}  // namespace

const std::vector<ItemInfo> &ItemTable() {
  // Built once on the first call; the returned reference stays valid for the rest of the program.
  static const std::vector<ItemInfo> table = BuildTable();
  return table;
}

const ItemInfo &Item(int n) {
  const auto &t = ItemTable();
  // An out-of-range n yields the placeholder rather than an out-of-bounds read, so the caller sees
  // byte -1 and settingCode -1.
  return n >= kFirstItem && n <= kLastItem ? t[static_cast<size_t>(n)] : t[0];
}

int ItemInfo::ComboNumber() const {
  // Requires exactly six characters starting with "Combo": "Combo3" gives '3' - '0' = 3, while
  // "cb(19)" or an empty chooser gives 0.
  if (chooser.size() == 6 && chooser.rfind("Combo", 0) == 0) {
    return chooser.back() - '0';
  }
  return 0;
}

const ItemInfo *TextItemAt(int byte) {
  for (const ItemInfo &info : ItemTable()) {
    // Only Text rows match, so a number byte such as 40 returns nullptr, while byte 73 falls
    // inside item 67 (71..78).
    if (info.kind == ItemKind::Text && byte >= info.byte && byte < info.byte + info.fieldLength) {
      return &info;
    }
  }
  return nullptr;
}

int ComboItem(int k) {
  for (const ItemInfo &info : ItemTable()) {
    // A k of 0 or less matches nothing. k = 5 (the scan-code switch) also returns 0, since no row
    // uses Combo5.
    if (k > 0 && info.ComboNumber() == k) {
      return info.item;
    }
  }
  return 0;
}

namespace {

// The numbers of the items (not the placeholder row) that pass the test, in table order.
template <typename Test>
std::vector<int> ItemsWhere(Test test) {
  std::vector<int> items;
  for (const ItemInfo &info : ItemTable()) {
    // The placeholder at index 0 is skipped by the item >= kFirstItem check.
    if (info.item >= kFirstItem && test(info)) {
      items.push_back(info.item);
    }
  }
  return items;
}

}  // namespace

std::vector<int> ItemsInFrame(const std::string &frameName) {
  // Results come in increasing item number because the table is in item order.
  return ItemsWhere([&](const ItemInfo &info) { return info.frameName == frameName; });
}

std::vector<int> ItemsOfKind(ItemKind kind) {
  return ItemsWhere([&](const ItemInfo &info) { return info.kind == kind; });
}

std::vector<int> TextItems(bool scanCodesAllowed) {
  std::vector<int> items;
  // True gives the MSR texts 65..72; false gives only the barcode texts 9 and 10.
  for (int n : ItemsOfKind(ItemKind::Text)) {
    if (Item(n).AllowsScanCodes() == scanCodesAllowed) {
      items.push_back(n);
    }
  }
  return items;
}

int TextItemEndingAt(int lastByte) {
  for (const ItemInfo &info : ItemTable()) {
    // Matches on the field's last byte: 52 gives item 65 (50 + 3 - 1), 118 gives item 72, and 34
    // gives item 9; any other byte gives 0.
    if (info.kind == ItemKind::Text && info.byte + info.fieldLength - 1 == lastByte) {
      return info.item;
    }
  }
  return 0;
}

const std::vector<int> &RefreshedChoiceItems() {
  // Every Bit row plus the scanner type 8, in increasing number. The list is written out here, not
  // derived from the table. Rows with Combo choosers and the supplemental rows are not in it.
  static const std::vector<int> items = {4,  7,  8,  11, 12, 13, 14, 15, 16, 21, 22, 25, 26,
                                         29, 30, 33, 34, 35, 38, 39, 40, 41, 44, 48, 52, 56,
                                         60, 61, 62, 63, 64, 73, 74, 75, 76, 77, 78};
  return items;
}

}  // namespace vane::eepvane
