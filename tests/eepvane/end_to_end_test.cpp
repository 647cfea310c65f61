/*
 * Sends every item to a virtual reader in one batch, reads the EEPROM back, and decodes it with a
 * second, read-only model. Every row, chooser, combo, the scan code mode and the fixed rows must
 * then match what was chosen. Four variants cross character and scan-code entry with a flipped set
 * of values. A second suite checks which keyboard stack layouts the read accepts.
 */
#include <gtest/gtest.h>

#include "eepvane_rig.h"
#include "virtualreader/virtual_reader.h"

namespace vane::eepvane::test {
namespace {

struct Variant {
  const char *name;
  int scanCodeMode;
  bool flip;  // the other value of every choice, so no item can pass by keeping its default
};

void PrintTo(const Variant &v, std::ostream *os) {
  *os << v.name;
}

void ChooseEveryValue(Rig &rig, const Variant &v) {
  // Bits alternate with the item number, numbers are n or 99 - n, supplemental rows cycle through
  // three choices, and flip moves each of them to the other value.
  const int flip = v.flip ? 1 : 0;
  for (int n = 3; n <= kLastItem; ++n) {
    const ItemInfo &info = Item(n);
    switch (info.kind) {
      case ItemKind::Bit:
        rig.app.Rows.Select(n, (n + flip) % 2);
        break;
      case ItemKind::Number:
        rig.app.Rows.SetSingleEntry(n, std::to_string(v.flip ? 99 - n : n));
        break;
      case ItemKind::Supplemental:
        rig.app.Rows.Select(n, (n + flip) % 3);
        break;
      case ItemKind::ScannerType:
        rig.app.Rows.Select(n, 1 - flip);
        break;
      default:
        break;
    }
  }
  rig.app.Rows.SelectCombo(1, v.flip ? 5 : 3);
  rig.app.Rows.SelectCombo(2, v.flip ? 1 : 4);
  rig.app.Rows.SelectCombo(3, v.flip ? 6 : 4);
  rig.app.Rows.SelectCombo(4, v.flip ? 3 : 1);  // " " and "-"
  rig.app.Rows.SetSingleEntry(9, v.flip ? "XYZ" : "{TAB}A");
  rig.app.Rows.SetSingleEntry(10, v.flip ? "Q" : "{ESC}.");
  // Items 65 to 72 take the n - 65 entry of whichever list matches the scan code mode.
  const char *const chars[] = {"AB",       "{ESC}", "Track1", "T2{ENTER}",
                               "12345678", "P1",    "P2",     "{CTRL-W}x"};
  const char *const scans[] = {"<1B><5A>", "<63>",        "<01><02><03><04><05><06><07><08>",
                               "<E0><12>", "<68>",        "<64>",
                               "<67>",     "<68><6A><6A>"};
  for (int n = 65; n <= 72; ++n) {
    rig.app.Rows.SetSingleEntry(n, v.scanCodeMode == 1 ? scans[n - 65] : chars[n - 65]);
  }
  // The scan code mode is set last, after the rows it governs are filled in.
  rig.app.Model.ScanCodeMode = static_cast<int16_t>(v.scanCodeMode);
}

class EndToEndTest : public ::testing::TestWithParam<Variant> {};

TEST_P(EndToEndTest, EveryItemWrittenToTheReaderReadsBackAsWritten) {
  Rig rig;
  // A second model over the same transfer that only reads.
  RowModel readRows;
  EepromModel readModel{rig.app.Transfer, readRows, rig.dialogs, rig.prePost};
  const Variant v = GetParam();
  ASSERT_TRUE(rig.reader.InitializeWinIo());
  ChooseEveryValue(rig, v);

  // The count starts from zero here, so any byte the batch drops shows up.
  rig.app.Channel.ResetDroppedBytes();
  rig.app.Model.BatchMode = true;
  for (int n = 3; n <= kScanCodeModeItem; ++n) {
    // ImageOnly is set false again before every item, so each one is sent rather than only stored.
    rig.app.Model.ImageOnly = false;
    rig.app.Model.ApplyItem(n);
  }
  EXPECT_EQ(rig.app.Channel.DroppedBytes(), 0u);
  EXPECT_TRUE(rig.dialogs.boxes.empty());
  EXPECT_EQ(rig.app.Model.EepromImage, Image{}) << "sending leaves the image alone";

  // The read goes through the same transfer, and the read-only model decodes its reply.
  ASSERT_TRUE(rig.app.Transfer.ReadEepromImage());
  EXPECT_EQ(rig.app.Transfer.FirmwareText(), "Firmware Version 1.7");
  readModel.UnpackReply();
  readModel.ShowImage();
  EXPECT_TRUE(rig.dialogs.boxes.empty()) << "the signature is intact";

  for (int n = 3; n <= kLastItem; ++n) {
    EXPECT_EQ(readRows.SelectedText(n), rig.app.Rows.SelectedText(n))
        << "item " << n << " " << Item(n).label;
  }
  // These four rows also show their value in the chooser, which must match too.
  for (int n : {47, 51, 55, 59}) {
    EXPECT_EQ(readRows.Row(n).chooserText, rig.app.Rows.SelectedText(n)) << n;
  }
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(readRows.Combo(k).text, rig.app.Rows.Combo(k).text) << "Combo" << k;
  }
  EXPECT_EQ(readModel.ScanCodeMode, v.scanCodeMode);
  // Rows 1 and 2 are fixed items, and their entries must come back unchanged.
  for (int n : {1, 2}) {
    EXPECT_EQ(readRows.Row(n).entries, rig.app.Rows.Row(n).entries);
  }
}

INSTANTIATE_TEST_SUITE_P(EepromModel, EndToEndTest,
                         ::testing::Values(Variant{"Characters", 0, false},
                                           Variant{"CharactersFlipped", 0, true},
                                           Variant{"ScanCodes", 1, false},
                                           Variant{"ScanCodesFlipped", 1, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// On the NT family the keyboard stack adds its own events around the reply and eepvane reads
// the layered capture; a reader that types through that stack is read back whole, and one whose
// keys arrive without them is a short reply, read as a time-out.
struct StackCase {
  const char *name;
  KeyStackFamily osFamily;
  KeyStackFamily readerStack;
  bool reads;
};

class KeyStackTest : public ::testing::TestWithParam<StackCase> {};

TEST_P(KeyStackTest, TheCaptureLayoutFollowsTheStackTheKeysPassedThrough) {
  const StackCase c = GetParam();
  Rig rig;
  // A second model over the same transfer that only reads.
  RowModel readRows;
  EepromModel readModel{rig.app.Transfer, readRows, rig.dialogs, rig.prePost};
  // The platform id picks the capture layout the read expects: layered for the NT id, direct for
  // the 9x id.
  rig.system.version = c.osFamily == KeyStackFamily::Layered
                           ? OsVersionRaw{true, kPlatformWinNt, 10, 0, ""}
                           : OsVersionRaw{true, kPlatformWin9x, 4, 10, ""};
  // The reader types through its own stack, which may not match the layout the OS family makes the
  // read expect.
  rig.reader.SetKeyStack(c.readerStack);
  ASSERT_TRUE(rig.reader.InitializeWinIo());
  EXPECT_EQ(rig.app.Transfer.ReadEepromImage(), c.reads);
  if (c.reads) {
    EXPECT_EQ(rig.app.Transfer.FirmwareText(), "Firmware Version 1.7");
    readModel.UnpackReply();
    // A successful read must give back the reader's memory byte for byte.
    const std::vector<uint8_t> memory = rig.reader.State().memory;
    for (size_t k = 0; k < memory.size(); ++k) {
      ASSERT_EQ(readModel.EepromImage[k], memory[k]) << "byte " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    EepromTransfer, KeyStackTest,
    ::testing::Values(
        StackCase{"NtThroughLayeredStack", KeyStackFamily::Layered, KeyStackFamily::Layered, true},
        StackCase{"Win98ThroughDirectStack", KeyStackFamily::Direct, KeyStackFamily::Direct, true},
        StackCase{"NtWithoutTheStacksEvents", KeyStackFamily::Layered, KeyStackFamily::Direct,
                  false}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vane::eepvane::test
