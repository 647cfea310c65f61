#include <gtest/gtest.h>

#include "fixture.h"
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

// The core over the 1.7 virtual reader, with a second row model that only reads.
struct ReaderFixture : ::vane::test::VirtualPlatform {
  ReaderFixture() : VirtualPlatform(FactoryReaderState("1.7")) {}

  std::unique_ptr<Timer> timer1 = clock.CreateTimer();
  ScriptedPrePost prePost;
  ControllerChannel channel{reader, hook, *timer1};
  EepromTransfer transfer{channel, clock, system};
  RowModel rows;
  EepromModel model{transfer, rows, dialogs, prePost};
  RowModel readRows;
  EepromModel readModel{transfer, readRows, dialogs, prePost};
};

void ChooseEveryValue(ReaderFixture &f, const Variant &v) {
  const int flip = v.flip ? 1 : 0;
  for (int n = 3; n <= kLastItem; ++n) {
    const ItemInfo &info = Item(n);
    switch (info.kind) {
      case ItemKind::Bit:
        f.rows.Select(n, (n + flip) % 2);
        break;
      case ItemKind::Number:
        f.rows.SetSingleEntry(n, std::to_string(v.flip ? 99 - n : n));
        break;
      case ItemKind::Supplemental:
        f.rows.Select(n, (n + flip) % 3);
        break;
      case ItemKind::ScannerType:
        f.rows.Select(n, 1 - flip);
        break;
      default:
        break;
    }
  }
  f.rows.SelectCombo(1, v.flip ? 5 : 3);
  f.rows.SelectCombo(2, v.flip ? 1 : 4);
  f.rows.SelectCombo(3, v.flip ? 6 : 4);
  f.rows.SelectCombo(4, v.flip ? 3 : 1);  // " " and "-"
  f.rows.SetSingleEntry(9, v.flip ? "XYZ" : "{TAB}A");
  f.rows.SetSingleEntry(10, v.flip ? "Q" : "{ESC}.");
  const char *const chars[] = {"AB",       "{ESC}", "Track1", "T2{ENTER}",
                               "12345678", "P1",    "P2",     "{CTRL-W}x"};
  const char *const scans[] = {"<1B><5A>", "<63>",        "<01><02><03><04><05><06><07><08>",
                               "<E0><12>", "<68>",        "<64>",
                               "<67>",     "<68><6A><6A>"};
  for (int n = 65; n <= 72; ++n) {
    f.rows.SetSingleEntry(n, v.scanCodeMode == 1 ? scans[n - 65] : chars[n - 65]);
  }
  f.model.ScanCodeMode = static_cast<int16_t>(v.scanCodeMode);
}

class EndToEndTest : public ::testing::TestWithParam<Variant> {};

TEST_P(EndToEndTest, EveryItemWrittenToTheReaderReadsBackAsWritten) {
  ReaderFixture f;
  const Variant v = GetParam();
  ASSERT_TRUE(f.reader.InitializeWinIo());
  ChooseEveryValue(f, v);

  f.channel.ResetDroppedBytes();
  f.model.BatchMode = true;
  for (int n = 3; n <= kScanCodeModeItem; ++n) {
    f.model.ImageOnly = false;
    f.model.ApplyItem(n);
  }
  EXPECT_EQ(f.channel.DroppedBytes(), 0u);
  EXPECT_TRUE(f.dialogs.boxes.empty());
  EXPECT_EQ(f.model.EepromImage, Image{}) << "sending leaves the image alone";

  ASSERT_TRUE(f.transfer.ReadEepromImage());
  EXPECT_EQ(f.transfer.FirmwareText(), "Firmware Version 1.7");
  f.readModel.UnpackReply();
  f.readModel.ShowImage();
  EXPECT_TRUE(f.dialogs.boxes.empty()) << "the signature is intact";

  for (int n = 3; n <= kLastItem; ++n) {
    EXPECT_EQ(f.readRows.SelectedText(n), f.rows.SelectedText(n))
        << "item " << n << " " << Item(n).label;
  }
  for (int n : {47, 51, 55, 59}) {
    EXPECT_EQ(f.readRows.Row(n).chooserText, f.rows.SelectedText(n)) << n;
  }
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(f.readRows.Combo(k).text, f.rows.Combo(k).text) << "Combo" << k;
  }
  EXPECT_EQ(f.readModel.ScanCodeMode, v.scanCodeMode);
  for (int n : {1, 2}) {
    EXPECT_EQ(f.readRows.Row(n).entries, f.rows.Row(n).entries);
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
  ReaderFixture f;
  f.system.version = c.osFamily == KeyStackFamily::Layered
                         ? OsVersionRaw{true, kPlatformWinNt, 10, 0, ""}
                         : OsVersionRaw{true, kPlatformWin9x, 4, 10, ""};
  f.reader.SetKeyStack(c.readerStack);
  ASSERT_TRUE(f.reader.InitializeWinIo());
  EXPECT_EQ(f.transfer.ReadEepromImage(), c.reads);
  if (c.reads) {
    EXPECT_EQ(f.transfer.FirmwareText(), "Firmware Version 1.7");
    f.readModel.UnpackReply();
    const std::vector<uint8_t> memory = f.reader.State().memory;
    for (size_t k = 0; k < memory.size(); ++k) {
      ASSERT_EQ(f.readModel.EepromImage[k], memory[k]) << "byte " << k;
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
