/*
 * Tests that a write reads the EEPROM back and fails when the reader kept something else. The
 * error names the setting of the first differing byte. A reader that stops answering gives the
 * not-verified text, and VerifyAfterWrite turns the read-back off. Other tests check the settings
 * history: before each write the reader's prior contents are kept, newest first, and Restore
 * writes an entry back. When the history cannot be stored, the user is asked first, and answering
 * No sends nothing.
 */
#include <gtest/gtest.h>

#include "eepvane/model/eeprom_family.h"
#include "eepvane_rig.h"
#include "settings/history.h"
#include "settings/verification.h"
#include "support/history_entries.h"

namespace vane::eepvane::test {
namespace {

// The first YES/NO item kept in the byte (any item with bitsOnly false).
int BitItemAt(int byte, bool bitsOnly = true) {
  // Items are searched in table order and the first match is taken. With bitsOnly false, an item
  // of any kind at that byte matches.
  for (int n = kFirstItem; n <= kLastItem; ++n) {
    if ((!bitsOnly || Item(n).kind == ItemKind::Bit) && Item(n).byte == byte) {
      return n;
    }
  }
  // When no item matches, the test is marked failed, and kFirstItem is returned so the caller can
  // go on.
  ADD_FAILURE() << "no bit item at byte " << byte;
  return kFirstItem;
}

;

struct WriteCase {
  const char *name;
  // faults is the fault text handed to the reader state; namedByte is the byte whose first item
  // the error must name.
  const char *faults;
  int namedByte;  // the byte of the item the error names; -1: the write passes
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const WriteCase &c, std::ostream *os) {
  *os << c.name;
}

class WriteVerifyTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteVerifyTest, AWriteTheReaderDidNotTakeFailsNamingTheSettingInsteadOfSuccess) {
  const WriteCase &c = GetParam();
  ReaderState state = FactoryReaderState("1.7");
  state.faults = c.faults;
  Rig rig(state);
  ASSERT_TRUE(rig.Start());
  // Flipping the first bit item at byte 70 makes the image differ from the reader's memory, so the
  // write has bytes to send.
  rig.Flip(BitItemAt(70));

  // Write returns true only when the read-back matched. In that case the reader's memory equals
  // the image's EEPROM bytes and the only box is the success text.
  EXPECT_EQ(rig.app.Operations.Write(true), c.namedByte < 0);
  if (c.namedByte < 0) {
    EXPECT_EQ(rig.dialogs.Texts(), std::vector<std::string>{kWriteSuccess});
    EXPECT_EQ(rig.Memory(), eepvane::EepromBytes(rig.app.Model.EepromImage));
    return;
  }
  ASSERT_EQ(rig.dialogs.boxes.size(), 1u);
  const ScriptedDialogs::Box &box = rig.dialogs.boxes[0];
  EXPECT_EQ(box.icon, Icon::Error);
  EXPECT_EQ(box.title, kMessageTitle);
  // The error text begins with the mismatch intro and has a line "\n<label>: " for the first item,
  // of any kind, kept at the named byte.
  EXPECT_EQ(box.text.rfind(settings::kMismatchIntro, 0), 0u) << box.text;
  const std::string label = Item(BitItemAt(c.namedByte, false)).label;
  EXPECT_NE(box.text.find("\n" + label + ": "), std::string::npos) << box.text;
  // The read-back ran under the waiting dialog, which is gone.
  EXPECT_EQ(rig.waiting.lastTotal, kDirectCaptureEntries);
  EXPECT_EQ(rig.waiting.events.back(), "Close");
}

INSTANTIATE_TEST_SUITE_P(Verify, WriteVerifyTest,
                         ::testing::Values(WriteCase{"AGoodWriteSucceeds", "", -1},
                                           WriteCase{"AnIgnoredWriteFails", "ignore-program", 70},
                                           // The country code: one store a write.
                                           WriteCase{"ACorruptedByteFails", "corrupt=68", 68}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(WriteVerifyTest, AReaderThatStopsAnsweringCannotBeVerifiedAndVerifyingCanBeSwitchedOff) {
  Rig rig;
  ASSERT_TRUE(rig.Start());
  // A silent reader cannot be read back, so Write fails with the not-verified text only.
  rig.reader.Faults().silent = true;
  EXPECT_FALSE(rig.app.Operations.Write(true));
  EXPECT_EQ(rig.dialogs.Texts(), std::vector<std::string>{settings::kNotVerifiedText});

  rig.dialogs.Clear();
  rig.reader.Faults().silent = false;
  rig.reader.Faults().ignoreProgram = true;
  // With verifying off, a write the reader ignored is still reported as success, because nothing
  // reads it back.
  rig.app.Operations.VerifyAfterWrite = false;
  EXPECT_TRUE(rig.app.Operations.Write(true));
  EXPECT_EQ(rig.dialogs.Texts(), std::vector<std::string>{kWriteSuccess});
}

using ::vane::test::HistoryEntryBytes;

TEST(HistoryTest, EveryWriteKeepsWhatTheReaderHeldAndRestoreBringsItBackByteForByte) {
  ReaderState state = FactoryReaderState("1.7");
  // These bytes are changed from the factory state so that the original contents can be told apart
  // from what later writes leave.
  state.memory[70] |= 0x20;  // "send if any track is good"
  state.memory[40] = 0x25;   // 25 ms between keystrokes
  state.memory[49] |= 0x10;  // MSR texts as scan codes
  Rig rig(state);
  ASSERT_TRUE(rig.Start());
  settings::History history{rig.system, rig.folder.File("history")};
  rig.app.Operations.History.SetHistory(&history);
  const std::vector<uint8_t> original = rig.Memory();

  rig.Flip(BitItemAt(70));
  ASSERT_TRUE(rig.app.Operations.Write(true));
  const std::vector<uint8_t> second = rig.Memory();
  ASSERT_NE(second, original);
  // An item written on its own since: the next entry comes from a read of its own.
  const int beep = BitItemAt(2);
  rig.Flip(beep);
  rig.app.Model.ImageOnly = false;
  // With ImageOnly false, ApplyItem writes the single item straight to the reader. No history
  // entry is kept for it, so the contents after the first write are never recorded.
  rig.app.Model.ApplyItem(beep);
  const std::vector<uint8_t> third = rig.Memory();
  ASSERT_NE(third, second);
  rig.Flip(BitItemAt(3));
  ASSERT_TRUE(rig.app.Operations.Write(true));

  // Two entries, newest first: entry 0 holds the third state, read afresh before the second write,
  // and entry 1 holds the original.
  ASSERT_EQ(history.List().size(), 2u);
  EXPECT_EQ(HistoryEntryBytes(history, 1), original);
  EXPECT_EQ(HistoryEntryBytes(history, 0), third);
  EXPECT_EQ(history.List()[0].firmware, "1.7");

  rig.dialogs.Clear();
  rig.app.Operations.VerifyAfterWrite = false;  // restore verifies all the same
  rig.reader.ClearDataWrites();
  // Restore writes entry 1 back even with VerifyAfterWrite off. It updates the image and rows to
  // the restored bytes, reports success, and keeps the replaced contents as a third history entry.
  EXPECT_TRUE(rig.app.Operations.Restore(HistoryEntryBytes(history, 1)));
  EXPECT_EQ(rig.Memory(), original);
  EXPECT_EQ(eepvane::EepromBytes(rig.app.Model.EepromImage), original);
  EXPECT_EQ(rig.app.Rows.SelectedText(BitItemAt(70)), "YES");
  EXPECT_EQ(rig.dialogs.Texts(), std::vector<std::string>{kWriteSuccess});
  EXPECT_EQ(history.List().size(), 3u);
}

TEST(HistoryTest, AWriteWhoseOldImageCannotBeKeptAsksFirstAndNoSendsNothing) {
  Rig rig;
  ASSERT_TRUE(rig.Start());
  ::vane::test::WriteWholeFile(rig.folder.File("blocked"), "a file where the folder should be");
  // "blocked" is a regular file, so a history folder beneath it cannot be created.
  settings::History history(rig.system, rig.folder.File("blocked/history"));
  rig.app.Operations.History.SetHistory(&history);
  const std::vector<uint8_t> before = rig.Memory();
  rig.Flip(BitItemAt(70));
  rig.reader.ClearDataWrites();
  // The Yes/No question defaults to No and names the history path. Answering No leaves memory
  // unchanged and sends no data byte at all, since the current image was already known.
  rig.dialogs.QueueAnswer(Answer::No);
  EXPECT_FALSE(rig.app.Operations.Write(true));
  EXPECT_EQ(rig.Memory(), before);
  EXPECT_TRUE(rig.reader.DataWrites().empty()) << "the image was known: not even a read";
  ASSERT_EQ(rig.dialogs.boxes.size(), 1u);
  EXPECT_EQ(rig.dialogs.boxes[0].buttons, Buttons::YesNoDefaultNo);
  EXPECT_NE(rig.dialogs.boxes[0].text.find(rig.folder.File("blocked/history")), std::string::npos)
      << rig.dialogs.boxes[0].text;
  EXPECT_EQ(rig.waiting.events.back(), "Close") << "no waiting dialog left behind";

  rig.dialogs.Clear();
  // Answering Yes goes on with the write even though the history could not be kept.
  rig.dialogs.QueueAnswer(Answer::Yes);
  EXPECT_TRUE(rig.app.Operations.Write(true));
  EXPECT_NE(rig.Memory(), before);
  EXPECT_EQ(rig.dialogs.Texts().back(), kWriteSuccess);
}

}  // namespace
}  // namespace vane::eepvane::test
