/*
 * Tests ImageOperations through a Rig, which bundles a scripted reader and port, dialogs, file
 * system, clock and waiting dialog. They check that the 512-byte settings file encodes the image
 * and decodes back, that write failures name the bytes that were lost, and that a write without
 * port access reports an error. They also check that a second operation started during a read is
 * refused, and that loads and saves which cannot read, write or accept a file report the path and
 * leave the image, BatchMode and the file as they were. Each test runs one or two operations and
 * then inspects the recorded message boxes and model flags.
 */
#include "eepvane/app/image_operations.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "eepvane_rig.h"
#include "support/support.h"

namespace vane::eepvane {
namespace {

using test::Rig;

// The file holds entries 0 to 127 as four little-endian bytes each, so it is 512 bytes long. Entry
// 5 (0x12345678) lands at offset 5*4 = 20 as 78 56 34 12, and entry 127 (-1) lands at offset 508
// as four FF bytes.
TEST(SettingsFileTest, EntriesAreLittleEndianAndOnlyTheFirst512BytesCount) {
  Image image{};
  image[0] = 0x51;
  image[5] = 0x12345678;
  image[127] = -1;
  image[128] = 0x77;  // belongs to no byte and is not saved
  const std::string bytes = EncodeSettingsFile(image);
  ASSERT_EQ(bytes.size(), 512u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x51\0\0\0", 4));
  EXPECT_EQ(bytes.substr(20, 4), std::string("\x78\x56\x34\x12", 4));
  EXPECT_EQ(bytes.substr(508, 4), std::string("\xFF\xFF\xFF\xFF", 4));

  Image back{};
  // Decoding takes a 1000-byte input and uses only its first 512 bytes, so the trailing 0x55
  // padding never reaches an entry. Entry 128 is not in the file and comes back as zero.
  ASSERT_TRUE(DecodeSettingsFile(bytes + std::string(488, '\x55'), back));
  for (int i = 0; i < 128; ++i) {
    EXPECT_EQ(back[i], image[i]) << i;
  }
  EXPECT_EQ(back[128], 0);

  Image untouched{};
  untouched[3] = 9;
  // One byte short of 512 is refused, and the target keeps entry 3 = 9 and entry 0 = 0, so a
  // failed decode writes nothing into it.
  EXPECT_FALSE(DecodeSettingsFile(bytes.substr(0, 511), untouched));
  EXPECT_EQ(untouched[3], 9);
  EXPECT_EQ(untouched[0], 0);
}

TEST(ImageOperationsTest, WriteNamesTheBytesTheControllerDropped) {
  Rig rig;
  ASSERT_TRUE(rig.Start());
  // Exactly the first two bytes of the write find the controller busy for the whole poll.
  rig.port.busyReads = 2L * kPollAttempts;

  // busyReads is set to 2 * kPollAttempts, so the first two data bytes each use up a full poll of
  // status reads and are dropped. The later bytes get through, and the error counts exactly 2. The
  // model is then left ImageOnly and out of batch mode.
  rig.app.Operations.Write(false);

  ASSERT_EQ(rig.dialogs.boxes.size(), 1u);
  EXPECT_NE(rig.dialogs.boxes[0].text.find("Write to EEPROM error! 2 byte(s)"), std::string::npos)
      << rig.dialogs.boxes[0].text;
  EXPECT_EQ(rig.dialogs.boxes[0].icon, Icon::Error);
  EXPECT_TRUE(rig.app.Model.ImageOnly);
  EXPECT_FALSE(rig.app.Model.BatchMode);
}

// Started without port access (the driver could not be opened), eepvane says the first read
// failed; a write of a loaded image afterwards reaches nothing and must say so, not succeed.
TEST(ImageOperationsTest, AWriteWithoutPortAccessIsNoSuccess) {
  // With the reader's library failing, Start returns false. A file holding only the guard pair in
  // entries 0 and 1 still loads without a message. Every box is inspected after this, so any
  // earlier box would show up.
  Rig rig;
  rig.reader.Faults().libraryFails = true;
  ASSERT_FALSE(rig.Start());
  Image image{};
  image[0] = kGuardPair[0];
  image[1] = kGuardPair[1];
  // WriteFile returns the path it wrote, and queuing that path answers the next file dialog
  // LoadFile opens.
  rig.dialogs.QueueFileName(
      rig.system.WriteFile(rig.folder.File("settings.bin"), EncodeSettingsFile(image)));
  rig.app.Operations.LoadFile();
  ASSERT_TRUE(rig.dialogs.boxes.empty()) << rig.dialogs.boxes[0].text;

  rig.app.Operations.Write(true);

  // No byte reaches the reader, and the only box is an error whose text begins with the
  // write-error prefix.
  EXPECT_TRUE(rig.reader.DataWrites().empty());
  ASSERT_EQ(rig.dialogs.boxes.size(), 1u);
  EXPECT_EQ(rig.dialogs.boxes[0].icon, Icon::Error);
  EXPECT_EQ(rig.dialogs.boxes[0].text.rfind("Write to EEPROM error! ", 0), 0u)
      << rig.dialogs.boxes[0].text;
}

TEST(ImageOperationsTest, AnOperationStartedDuringAReadIsRefused) {
  Rig rig;
  ASSERT_TRUE(rig.Start());
  rig.reader.ClearDataWrites();
  // The message loop turns during the read's wait; a person presses WRITE EEPROM there.
  rig.clock.Post(500, [&] { rig.app.Operations.Write(true); });

  // The write posted at 500 ms fires while Read waits for its reply. It is refused with the busy
  // text while the read goes on and succeeds, and the eight data writes are the read's own frame
  // only.
  rig.app.Operations.Read();

  EXPECT_EQ(rig.dialogs.Texts(),
            (std::vector<std::string>{
                "Another operation is still running. Please wait until it has finished.",
                "Read setting from EEPROM success!"}));
  EXPECT_FALSE(rig.app.Operations.Busy());
  EXPECT_EQ(rig.reader.DataWrites().size(), 8u);  // the read's own frame, nothing else
}

// Start is not called, so saving does not depend on the port. The target's parent folder does not
// exist, so the save fails, the error names the path, no file is created, and the waiting dialog
// is shown and then closed.
TEST(ImageOperationsTest, SaveThatCannotWriteSaysSoAndLeavesNoFile) {
  Rig rig;
  const std::string target = rig.folder.File("no-such-folder/settings.bin");
  rig.dialogs.QueueFileName(target);

  rig.app.Operations.SaveFile();

  ASSERT_EQ(rig.dialogs.boxes.size(), 1u);
  EXPECT_EQ(rig.dialogs.boxes[0].icon, Icon::Error);
  EXPECT_NE(rig.dialogs.boxes[0].text.find(target), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_EQ(rig.waiting.events, (std::vector<std::string>{"Show", "Close"}));
}

TEST(ImageOperationsTest, AFolderAndNameBeyondAsciiSaveAndLoad) {
  Rig rig;
  ASSERT_TRUE(rig.Start());
  // Both names are UTF-8 bytes: a folder with an accented letter and a file name starting with a
  // Greek letter. FsPath converts the folder name for the filesystem calls.
  const std::string folder = rig.folder.File("jos\xC3\xA9");
  std::filesystem::create_directory(::vane::test::FsPath(folder));
  const std::string name = folder + "/\xCE\xA9mega.dat";
  const Image saved = rig.app.Model.EepromImage;
  rig.dialogs.QueueFileName(name);
  rig.app.Operations.SaveFile();
  // The saved file is byte for byte EncodeSettingsFile of the image that was shown.
  EXPECT_EQ(::vane::test::ReadWholeFile(name), EncodeSettingsFile(saved));

  // The image is zeroed first, so matching saved after the load proves the load restored it.
  rig.app.Model.EepromImage.fill(0);
  rig.dialogs.QueueFileName(name);
  rig.app.Operations.LoadFile();
  EXPECT_TRUE(rig.dialogs.boxes.empty());
  EXPECT_TRUE(rig.app.Model.EepromImage == saved);

  ::vane::test::WriteWholeFile(name, "short");
  rig.dialogs.QueueFileName(name);
  rig.app.Operations.LoadFile();
  ASSERT_EQ(rig.dialogs.boxes.size(), 1u);
  EXPECT_NE(rig.dialogs.boxes[0].text.find(name), std::string::npos);
}

// failingReads makes reading this file fail, and failingReplaces makes replacing it fail. Each
// operation then shows one error box titled Message, the image and BatchMode are unchanged, and
// the file keeps "old contents".
TEST(ImageOperationsTest, FailedFileReadsAndSavesAreNamedAndChangeNothing) {
  Rig rig;
  ASSERT_TRUE(rig.Start());
  const std::string file = rig.system.WriteFile(rig.folder.File("settings.bin"), "old contents");
  const Image before = rig.app.Model.EepromImage;
  rig.system.failingReads.insert(file);
  rig.system.failingReplaces.insert(file);

  rig.dialogs.Clear();
  rig.dialogs.QueueFileName(file);
  rig.app.Operations.LoadFile();
  rig.dialogs.QueueFileName(file);
  rig.app.Operations.SaveFile();

  ASSERT_EQ(rig.dialogs.boxes.size(), 2u);
  EXPECT_EQ(rig.dialogs.boxes[0].text, "Can't read the file " + file + ". Nothing was loaded.");
  EXPECT_EQ(rig.dialogs.boxes[1].text,
            "Can't save the settings to the file " + file + ". The file was not changed.");
  for (const auto &box : rig.dialogs.boxes) {
    EXPECT_EQ(box.title, "Message");
    EXPECT_EQ(box.icon, Icon::Error);
  }
  EXPECT_TRUE(rig.app.Model.EepromImage == before);
  EXPECT_FALSE(rig.app.Model.BatchMode);
  EXPECT_EQ(::vane::test::ReadWholeFile(file), "old contents");
}

TEST(ImageOperationsTest, AFileLargerThanAnySettingsFileIsRefusedUnread) {
  Rig rig;
  ASSERT_TRUE(rig.Start());
  const Image before = rig.app.Model.EepromImage;
  // 50 MB of one byte value, and a file one byte over the bound.
  for (const uint64_t size : {uint64_t{50'000'000}, kMaxSettingsFileBytes + 1}) {
    // The same file is emptied and then grown with resize_file, so its size is set without writing
    // data.
    const std::string file = rig.system.WriteFile(rig.folder.File("huge.bin"), "");
    std::filesystem::resize_file(file, size);
    rig.system.bytesRead = 0;
    rig.dialogs.Clear();
    rig.dialogs.QueueFileName(file);
    rig.app.Operations.LoadFile();
    // bytesRead stays 0, so the size alone refused the file before any byte was read. The message
    // quotes the exact size through std::to_string.
    EXPECT_EQ(rig.system.bytesRead, 0u);
    ASSERT_EQ(rig.dialogs.boxes.size(), 1u);
    EXPECT_EQ(rig.dialogs.boxes[0].text, "The file " + file + " is not a settings file: it is " +
                                             std::to_string(size) +
                                             " bytes long, and no settings file is longer than "
                                             "65536 bytes. Nothing was loaded.");
    EXPECT_TRUE(rig.app.Model.EepromImage == before);
    EXPECT_FALSE(rig.app.Model.BatchMode);
  }
}

// No file name is queued, so both file dialogs come back cancelled. Two requests are recorded, no
// box is shown, and nothing changes.
TEST(ImageOperationsTest, CancelledFileDialogsDoNothing) {
  Rig rig;
  ASSERT_TRUE(rig.Start());
  const Image before = rig.app.Model.EepromImage;
  rig.app.Operations.LoadFile();
  rig.app.Operations.SaveFile();
  EXPECT_TRUE(rig.dialogs.boxes.empty());
  EXPECT_EQ(rig.dialogs.fileRequests.size(), 2u);
  EXPECT_TRUE(rig.app.Model.EepromImage == before);
  EXPECT_FALSE(rig.app.Model.BatchMode);
}

}  // namespace
}  // namespace vane::eepvane
