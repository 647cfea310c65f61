/*
 * Checks how a configuration image is written as text, read back, and loaded or saved through the
 * application's Open and Save commands. The tests call the text functions directly and also drive
 * Open and Save through a test::Rig, whose fake system, scripted dialogs and wait recorder capture
 * file access, message boxes and progress events. The failure tests share one rule: a missing,
 * malformed, unreadable, oversize or unwritable file is reported with its path, and ConfigImage
 * and the working tables stay as they were.
 */
#include "magvane/model/config_files.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <iterator>
#include <random>

#include "magvane_rig.h"

namespace vane::magvane {
namespace {

using test::PatternImage;
using vane::test::OneBoxMismatch;
using vane::test::ReadWholeFile;
using vane::test::TempFolder;
using vane::test::WriteWholeFile;

// Builds count numbers, each followed by separator, with odd positions negated so signs are
// exercised; for count 4 and "," the result is "0,-1,2,-3," including the trailing separator.
std::string Joined(int count, const std::string &separator) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    s += std::to_string(i % 2 == 0 ? i : -i) + separator;
  }
  return s;
}

// Packs the 128 cells into 512 bytes, four per cell, lowest byte first; the cast to uint32_t gives
// negatives in two's complement, so -2 becomes the bytes FE FF FF FF.
std::string OldForm(const std::array<int32_t, 128> &cells) {
  std::string bytes;
  for (int32_t v : cells) {
    const auto u = static_cast<uint32_t>(v);
    for (int b = 0; b < 4; ++b) {
      bytes += static_cast<char>((u >> (8 * b)) & 0xFF);
    }
  }
  return bytes;
}

TEST(ImageTextTest, SaveAndLoadKeepEveryCell) {
  TempFolder dir;
  ImageCells cells = PatternImage(11);
  // A small value, a negative one and both 32-bit limits, so the 11-character INT32_MIN must
  // survive the round trip.
  cells[0] = 5;
  cells[1] = -400;
  cells[2] = INT32_MIN;
  cells[3] = INT32_MAX;
  FakeSystem system(dir.path());
  const std::string path = system.JoinPath(system.programFolder, "x.dat");
  ASSERT_EQ(SaveImageText(system, path, cells), "");
  const std::string text = ReadWholeFile(path);
  // Each value is followed by " \r\n", and non-negative values get a leading blank where a sign
  // would be: 5 + 7 + 14 + 14 characters make the 40 compared.
  EXPECT_EQ(text.substr(0, 40), " 5 \r\n-400 \r\n-2147483648 \r\n 2147483647 \r\n");
  // The save leaves exactly one entry in the program folder, the saved file itself.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(system.programFolder),
                          std::filesystem::directory_iterator()),
            1);

  ImageCells back{};
  ASSERT_EQ(LoadImageText(system, path, back), "");
  EXPECT_EQ(back, cells);
}

class SeparatorTest : public ::testing::TestWithParam<std::string> {};

TEST_P(SeparatorTest, NumbersMayBeSeparatedByLineEndsCommasOrBlanks) {
  ImageCells cells{};
  // Blanks come before the first number and " 99 junk after the end" follows the last, so parsing
  // must skip leading separators and ignore anything after the expected count of values.
  const std::string content = "  " + Joined(kImageCells, GetParam()) + " 99 junk after the end";
  ASSERT_EQ(ParseImageText(content, cells), "");
  EXPECT_EQ(cells[0], 0);
  EXPECT_EQ(cells[1], -1);
  // Joined negates odd positions, so cell 2048 holds 2048 and cell 2049 holds -2049.
  EXPECT_EQ(cells[2048], 2048);
  EXPECT_EQ(cells[2049], -2049);
}

INSTANTIATE_TEST_SUITE_P(Separators, SeparatorTest,
                         ::testing::Values(",", " , ", "\r\n", "\n", "   ", "\t", " \r\n"),
                         [](const auto &info) {
                           // Test names must be identifiers, so each separator character is
                           // spelled as a word: " , " becomes "BlankCommaBlank" and "\r\n" becomes
                           // "CrLf"; '\n' falls through to "Lf".
                           std::string name;
                           for (char c : info.param) {
                             name += c == ','    ? "Comma"
                                     : c == ' '  ? "Blank"
                                     : c == '\t' ? "Tab"
                                     : c == '\r' ? "Cr"
                                                 : "Lf";
                           }
                           return name;
                         });

struct BadFileCase {
  const char *name;
  std::string content;  // "<missing>": no file at all
};

class BadFileTest : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(BadFileTest, ChangesNoCellAndNamesTheFile) {
  test::Rig rig;
  ConfigTables &t = rig.app.Tables;
  t.ConfigImage = PatternImage(2);
  t.DeviceSettings();
  // Copy of every table, compared after the failed Open.
  const ConfigTables before = t;
  const std::string path = rig.system.JoinPath(rig.system.programFolder, "bad.dat");
  // In the missing case no file is written, so the load below meets a path that does not exist.
  if (GetParam().content != "<missing>") {
    WriteWholeFile(path, GetParam().content);
  }

  ImageCells direct = PatternImage(4);
  // direct holds a different pattern from the tables, so a partial write into it would show.
  const std::string error = LoadImageText(rig.system, path, direct);
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_EQ(direct, PatternImage(4));

  // Open answers a missing file with its own "File not found!" box, covered in OpenTest, so only
  // files that exist go through Open here.
  if (GetParam().content != "<missing>") {
    rig.dialogs.QueueFileName(path);
    rig.app.Open();
    ASSERT_EQ(rig.dialogs.boxes.size(), 1u);
    // Open shows exactly the text LoadImageText returned for the same file.
    EXPECT_EQ(rig.dialogs.boxes[0].text, error);
    EXPECT_EQ(rig.dialogs.boxes[0].icon, Icon::Error);
    EXPECT_EQ(t.ConfigImage, before.ConfigImage);
    EXPECT_EQ(t.MsrTable, before.MsrTable);
    EXPECT_FALSE(rig.app.ProgramDeviceEnabled());
  }
}

// OneValueShort stops one number short of kImageCells; the other three put one bad field after 100
// good ones: "12a" with a trailing letter, "1.5" with a decimal point, and 2147483648, which is
// INT32_MAX + 1.
INSTANTIATE_TEST_SUITE_P(
    Files, BadFileTest,
    ::testing::Values(BadFileCase{"Missing", "<missing>"}, BadFileCase{"Empty", ""},
                      BadFileCase{"OneValueShort", Joined(kImageCells - 1, "\r\n")},
                      BadFileCase{"NotANumber", Joined(100, ",") + "12a," + Joined(2000, ",")},
                      BadFileCase{"Decimal", Joined(100, ",") + "1.5," + Joined(2000, ",")},
                      BadFileCase{"TooBigFor32Bits",
                                  Joined(100, ",") + "2147483648," + Joined(2000, ",")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ImageTextTest, ABadValueIsQuotedShortAndReadable) {
  // Fixed seed, so the random bytes and the outcome repeat on every run.
  std::mt19937 random(5);
  std::string noise(100, '\0');
  for (char &c : noise) {
    c = static_cast<char>(random() & 0xFF);
  }
  noise[0] = 'Z';  // a field, whatever separators the rest happens to hold
  ImageCells cells{};
  const std::string error = ParseImageText(noise, cells);
  // rfind at position 0 tests that the message starts with this text; values are counted from 1
  // and the quote begins with the bad field.
  ASSERT_EQ(error.rfind("value 1 (\"Z", 0), 0u) << error;
  // No control character from the noise may reach the message, so every byte of it is at least
  // 0x20.
  for (char c : error) {
    EXPECT_GE(static_cast<unsigned char>(c), 0x20) << error;
  }

  // The third field is 3000 sevens and an 'x' ending at "\r\n"; the message quotes only its first
  // 40 characters followed by an ellipsis in UTF-8.
  const std::string line(3000, '7');
  EXPECT_EQ(ParseImageText(" 1, 2 " + line + "x\r\n", cells),
            "value 3 (\"" + line.substr(0, 40) + "\xE2\x80\xA6\") is not a 32-bit number");
}

class OpenTest : public ::testing::Test {
 protected:
  // Writes the file into the program folder; the tests use the returned value as the file's path.
  std::string Put(const std::string &name, const std::string &content) {
    return rig.system.WriteFile(rig.system.JoinPath(rig.system.programFolder, name), content);
  }
  test::Rig rig;
};

TEST_F(OpenTest, OnlyAnExistingFileOfExactlyThatNameIsOpened) {
  Put("one.dat", FormatImageText(PatternImage(1)));
  rig.app.Tables.ConfigImage = PatternImage(9);
  // A wildcard that would match one.dat and a name that does not exist are both refused: only a
  // file of exactly the given name is opened.
  for (const std::string &name : {rig.system.JoinPath(rig.system.programFolder, "*.dat"),
                                  rig.system.JoinPath(rig.system.programFolder, "two.dat")}) {
    rig.dialogs.Clear();
    rig.dialogs.QueueFileName(name);
    rig.app.Open();
    EXPECT_EQ(OneBoxMismatch(rig.dialogs, "File not found!", "Message", Icon::Error), "") << name;
  }
  // Clear also empties the recorded file requests, so the one request checked below is this
  // cancelled call's.
  rig.dialogs.Clear();
  rig.app.Open();  // cancelled
  EXPECT_TRUE(rig.dialogs.boxes.empty());
  EXPECT_EQ(rig.app.Tables.ConfigImage, PatternImage(9));

  ASSERT_EQ(rig.dialogs.fileRequests.size(), 1u);
  const FileDialogSpec &spec = rig.dialogs.fileRequests[0].spec;
  // The Open dialog's filter is compared exactly; the Save dialog's, checked in SaveTest, has no
  // blank after the bar.
  EXPECT_EQ(spec.filter, "*.DAT | *.DAT");
  EXPECT_EQ(spec.defaultExtension, ".DAT");
  EXPECT_EQ(spec.initialFolder, rig.system.programFolder);
}

TEST_F(OpenTest, AnImageFileReplacesTheImageAndTheWorkingTables) {
  ImageCells file = PatternImage(3);
  file[kMsrAreaStart + 7] = 300;  // no range check
  rig.dialogs.QueueFileName(Put("a.dat", FormatImageText(file)));
  rig.app.Open();
  const ConfigTables &t = rig.app.Tables;
  EXPECT_EQ(t.ConfigImage, file);
  EXPECT_EQ(t.MsrTable[7], 300);
  // MsrTable reaches past the first blocks: its cell 256 comes from image cell 2048, and SideCells
  // are not taken in order, index 2 from cell 1306 and index 9 from 1303.
  EXPECT_EQ(t.MsrTable[256], file[2048]);
  EXPECT_EQ(t.SideCells[1], file[1296]);
  EXPECT_EQ(t.SideCells[2], file[1306]);
  EXPECT_EQ(t.SideCells[9], file[1303]);
  // SideBlock's last cell, 255, is taken from image cell 1791.
  EXPECT_EQ(t.SideBlock[255], file[1791]);
  EXPECT_TRUE(rig.dialogs.boxes.empty());
}

TEST_F(OpenTest, A512ByteFileIsTheOldFormAndMovesItsPreamblesInThe200Layout) {
  // Old form: 128 cells of 9, with -2 in cell 0, the preamble in cells 50 to 52 and the postamble
  // in 53 to 55.
  std::array<int32_t, 128> old{};
  for (int i = 0; i < 128; ++i) {
    old[i] = 9;
  }
  old[0] = -2;
  const int32_t pre[3] = {'a', 'b', 'c'};
  const int32_t post[3] = {'x', 'y', 'z'};
  for (int k = 0; k < 3; ++k) {
    old[50 + k] = pre[k];
    old[53 + k] = post[k];
  }
  // A 512-byte file, so Open takes it as the old binary form rather than text.
  const std::string path = Put("old.dat", OldForm(old));

  // Runs once per layout, each time over a fresh pattern image.
  for (bool fw200 : {true, false}) {
    ConfigTables &t = rig.app.Tables;
    t.ConfigImage = PatternImage(7);
    t.SetLayout(fw200);
    rig.dialogs.QueueFileName(path);
    rig.app.Open();
    EXPECT_EQ(t.MsrTable[0], -2);
    for (int k = 0; k < 3; ++k) {
      // In the 2.00 layout the preamble is also copied to MsrTable 3 to 5 and the postamble to 11
      // to 13; otherwise those cells keep the file's 9.
      EXPECT_EQ(t.MsrTable[3 + k], fw200 ? pre[k] : 9);
      EXPECT_EQ(t.MsrTable[11 + k], fw200 ? post[k] : 9);
      EXPECT_EQ(t.MsrTable[50 + k], pre[k]);
      EXPECT_EQ(t.MsrTable[53 + k], post[k]);
    }
    // k from 3 to 7 covers MsrTable 6 to 10 and 14 to 18, the rest of each eight-cell field, which
    // the 2.00 layout zeroes.
    for (int k = 3; k < 8; ++k) {
      EXPECT_EQ(t.MsrTable[3 + k], fw200 ? 0 : 9);
      EXPECT_EQ(t.MsrTable[11 + k], fw200 ? 0 : 9);
    }
    for (int i = 0; i < 128; ++i) {
      // The 128 loaded cells are also written back into the image's MSR area, cell for cell.
      ASSERT_EQ(t.ConfigImage[kMsrAreaStart + i], t.MsrTable[i]);
    }
    // The rest comes from the image as it was.
    EXPECT_EQ(t.MsrTable[128], PatternImage(7)[1920]);
    EXPECT_EQ(t.MsrTable[256], PatternImage(7)[2048]);
    EXPECT_EQ(t.SideBlock[0], PatternImage(7)[1536]);
    EXPECT_EQ(t.ImageFlags(), PatternImage(7)[2049]);
  }
}

TEST_F(OpenTest, ATextFileOfExactly512BytesIsTakenAsTheOldForm) {
  std::string text;
  while (text.size() < 512) {
    text += " 1 \r\n";
  }
  // Five-character lines pass 512 after 103 lines (515 characters); resize trims three so the
  // length is exactly 512, the length that selects the old form.
  text.resize(512);
  // The 1.90 layout moves no preamble cells, so cell 0 is read straight from the first four bytes.
  rig.app.Tables.SetLayout(false);
  rig.dialogs.QueueFileName(Put("text.dat", text));
  rig.app.Open();
  EXPECT_EQ(rig.app.Tables.MsrTable[0], 0x0D203120);  // " 1 \r" as a little-endian number
}

TEST_F(OpenTest, AFolderAndNameBeyondAsciiOpenAndSave) {
  // Folder and file names contain UTF-8 characters beyond ASCII; FsPath turns the string into a
  // filesystem path for create_directory.
  const std::string folder = rig.system.JoinPath(rig.system.programFolder, "jos\xC3\xA9");
  std::filesystem::create_directory(vane::test::FsPath(folder));
  const std::string name = folder + "/\xCE\xA9mega.dat";
  rig.app.Tables.ConfigImage = PatternImage(6);
  rig.dialogs.QueueFileName(name);
  rig.app.Save();
  rig.app.Tables.ConfigImage = PatternImage(1);
  rig.dialogs.QueueFileName(name);
  rig.app.Open();
  EXPECT_TRUE(rig.dialogs.boxes.empty());
  EXPECT_EQ(rig.app.Tables.ConfigImage[0], PatternImage(6)[0]);

  // Unparsable text makes Open fail, and the error must carry the non-ASCII path unchanged.
  WriteWholeFile(name, "junk");
  rig.dialogs.QueueFileName(name);
  rig.app.Open();
  ASSERT_EQ(rig.dialogs.boxes.size(), 1u);
  EXPECT_NE(rig.dialogs.boxes[0].text.find(name), std::string::npos);
}

TEST_F(OpenTest, AFileThatCannotBeReadIsNamedAndChangesNothing) {
  // Both forms: the read fails before the length picks one.
  for (const std::string &content : {FormatImageText(PatternImage(1)), std::string(512, 'x')}) {
    const std::string path = Put("locked.dat", content);
    // failingReads makes the fake system fail any read of this path.
    rig.system.failingReads.insert(path);
    rig.app.Tables.ConfigImage = PatternImage(9);
    rig.dialogs.Clear();
    rig.dialogs.QueueFileName(path);
    rig.app.Open();
    EXPECT_EQ(OneBoxMismatch(rig.dialogs, "The file \"" + path + "\" cannot be read.", "Error",
                             Icon::Error),
              "");
    EXPECT_EQ(rig.app.Tables.ConfigImage, PatternImage(9));
  }
}

TEST_F(OpenTest, AFileLargerThanAnyConfigurationIsRefusedUnread) {
  // A valid image spaced out to the bound opens; one byte more and it is refused by its length.
  const std::string text = FormatImageText(PatternImage(1));
  // The formatted image is padded with blanks to exactly kMaxConfigFileBytes; blanks after the
  // last value are accepted, so this file opens.
  const std::string atBound =
      Put("bound.dat", text + std::string(kMaxConfigFileBytes - text.size(), ' '));
  rig.dialogs.QueueFileName(atBound);
  rig.app.Open();
  EXPECT_TRUE(rig.dialogs.boxes.empty());
  EXPECT_EQ(rig.app.Tables.ConfigImage, PatternImage(1));

  // 50 MB of one byte value, and a file one byte over the bound.
  for (const uint64_t size : {uint64_t{50'000'000}, kMaxConfigFileBytes + 1}) {
    const std::string path = Put("huge.dat", "");
    // resize_file grows the empty file with zero bytes directly on disk, outside the fake system.
    std::filesystem::resize_file(path, size);
    rig.app.Tables.ConfigImage = PatternImage(9);
    rig.dialogs.Clear();
    // bytesRead is reset so the check below shows that neither Open nor LoadImageText read a byte:
    // the length is judged first.
    rig.system.bytesRead = 0;
    rig.dialogs.QueueFileName(path);
    rig.app.Open();
    ImageCells direct = PatternImage(4);
    const std::string error = LoadImageText(rig.system, path, direct);

    EXPECT_EQ(rig.system.bytesRead, 0u);
    // The message gives the actual size and the limit, stated as 262144 bytes.
    EXPECT_EQ(error, "The file \"" + path + "\" is not a configuration file: it is " +
                         std::to_string(size) +
                         " bytes long, and no configuration file is longer than 262144 bytes.");
    ASSERT_EQ(rig.dialogs.boxes.size(), 1u);
    EXPECT_EQ(rig.dialogs.boxes[0].text, error);
    EXPECT_EQ(rig.app.Tables.ConfigImage, PatternImage(9));
    EXPECT_EQ(direct, PatternImage(4));
  }
}

class SaveTest : public OpenTest {
 protected:
  std::string Target() { return rig.system.JoinPath(rig.system.programFolder, "saved.dat"); }
};

TEST_F(SaveTest, AnExistingFileIsReplacedOnlyOnYes) {
  Put("saved.dat", "old");
  rig.app.Tables.ConfigImage = PatternImage(1);
  // No and Cancel both keep the file's "old" content, and each shows the overwrite question.
  for (Answer a : {Answer::No, Answer::Cancel}) {
    rig.dialogs.QueueFileName(Target());
    rig.dialogs.QueueAnswer(a);
    rig.app.Save();
    EXPECT_EQ(ReadWholeFile(Target()), "old");
  }
  EXPECT_EQ(rig.app.Tables.ConfigImage, PatternImage(1));
  ASSERT_EQ(rig.dialogs.boxes.size(), 2u);
  EXPECT_EQ(rig.dialogs.boxes[0].text, "Do you want to over write this File?");
  EXPECT_EQ(rig.dialogs.boxes[0].title, "SaveFile");
  EXPECT_EQ(rig.dialogs.boxes[0].buttons, Buttons::YesNoCancel);
  EXPECT_EQ(rig.dialogs.fileRequests[0].spec.filter, "*.DAT |*.DAT");

  rig.dialogs.QueueFileName(Target());
  rig.dialogs.QueueAnswer(Answer::Yes);
  rig.app.Save();
  ImageCells back{};
  ASSERT_EQ(LoadImageText(rig.system, Target(), back), "");
  EXPECT_EQ(back, rig.app.Tables.ConfigImage);
  // A confirmed save shows a wait indicator and then closes it, in that order.
  EXPECT_EQ(rig.waiting.events, (std::vector<std::string>{"Show", "Close"}));
}

TEST_F(SaveTest, AFailedSaveLeavesTheOldFileAndTheImageAlone) {
  Put("saved.dat", "old contents");
  // failingReplaces makes replacing this path fail, so the old file must survive the attempt.
  rig.system.failingReplaces.insert(Target());
  ConfigTables &t = rig.app.Tables;
  t.ConfigImage.fill(0);
  // MsrTable holds 42 while the image holds 0, so any copy of the tables into the image would
  // show.
  t.MsrTable.fill(42);
  rig.dialogs.QueueFileName(Target());
  rig.dialogs.QueueAnswer(Answer::Yes);
  rig.app.Save();
  EXPECT_EQ(ReadWholeFile(Target()), "old contents");
  // Two boxes: the overwrite question, then the write error.
  ASSERT_EQ(rig.dialogs.boxes.size(), 2u);
  EXPECT_EQ(rig.dialogs.boxes[1].text,
            "The file \"" + Target() + "\" could not be written. It was left as it was.");
  EXPECT_EQ(rig.dialogs.boxes[1].title, "Error");
  EXPECT_EQ(rig.dialogs.boxes[1].icon, Icon::Error);
  EXPECT_EQ(t.ConfigImage, ImageCells{});  // not even collected
  // No Show or Close event was recorded for the failed write.
  EXPECT_TRUE(rig.waiting.events.empty());
}

}  // namespace
}  // namespace vane::magvane
