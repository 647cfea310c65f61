/*
 * Checks the settings sheet as plain text and as HTML, and ExportSettings, which asks for a file
 * name, picks the form by the extension and asks before replacing a file. ScriptedDialogs supplies
 * queued names and answers and records each box and file request. FakeSystem can be made to fail a
 * replace, so no real dialog or disk failure is needed.
 */
#include <gtest/gtest.h>

#include "settings/settings_export.h"
#include "settings/settings_sheet.h"
#include "support/fake_system.h"
#include "support/scripted_dialogs.h"
#include "support/support.h"

namespace vane::settings {
namespace {

// Builds a setting from the three fields the sheet prints; the other members keep their defaults.
Setting Make(const std::string &group, const std::string &name, const std::string &value) {
  Setting s;
  s.group = group;
  s.name = name;
  s.value = value;
  return s;
}

// Two groups, reader text with a Latin-1 character, and text that means something in HTML.
Catalogue Small() {
  return {Make("Msr Setting", "Language Settings", "UK"),
          Make("Msr Setting", "Track 1 Preamble", "<63>&\xA3"),
          Make("Other bytes", "Byte 19", "0x7F")};
}

const SheetHeading kHeading{"VR68 MSR FW   2.00", "2026-12-13 09:30"};

TEST(SheetText, GroupsTheLinesUnderTheFirmwareAndTheDate) {
  // Groups follow catalogue order, each after a blank line, and the Latin-1 byte 0xA3 comes out as
  // its UTF-8 form C2 A3.
  EXPECT_EQ(SheetText(Small(), kHeading),
            "Firmware: VR68 MSR FW   2.00\n"
            "Date: 2026-12-13 09:30\n"
            "\n"
            "Msr Setting\n"
            "Language Settings: UK\n"
            "Track 1 Preamble: <63>&\xC2\xA3\n"
            "\n"
            "Other bytes\n"
            "Byte 19: 0x7F\n");
  // An empty firmware prints as "not read from the reader", and an empty catalogue gives only the
  // two heading lines.
  EXPECT_EQ(SheetText({}, {"", "today"}), "Firmware: not read from the reader\nDate: today\n");
}

TEST(SheetHtml, EscapesEveryTextAndKeepsTheGroups) {
  // Firmware text "<b>" checks that the heading is escaped too; the later find expects no raw <b>
  // anywhere.
  const std::string html = SheetHtml(Small(), {"<b>", "today"});
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(html.find("Firmware: &lt;b&gt;<br>"), std::string::npos);
  EXPECT_NE(html.find("<h3>Msr Setting</h3>\n<table>\n"
                      "<tr><td>Language Settings:</td><td>UK</td></tr>\n"
                      "<tr><td>Track 1 Preamble:</td><td>&lt;63&gt;&amp;\xC2\xA3</td></tr>\n"
                      "</table>\n<h3>Other bytes</h3>"),
            std::string::npos);
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  EXPECT_NE(html.find("</table>\n</body>\n</html>\n"), std::string::npos);
}

class ExportTest : public ::testing::Test {
 protected:
  test::TempFolder folder;
  FakeSystem system{folder.path()};
  ScriptedDialogs dialogs;

  // Reads a written file back through FakeSystem and fails the test if the file is missing.
  std::string Exported(const std::string &path) {
    std::string content;
    EXPECT_TRUE(system.ReadFile(path, content));
    return content;
  }
};

TEST_F(ExportTest, TheExtensionChoosesTextOrHtml) {
  struct Case {
    const char *name;
    bool html;
  };
  // Only the last extension counts, compared without case: .HTM gives HTML, while sheet.html.txt
  // and a name with no extension give text.
  for (const Case &c : {Case{"sheet.txt", false}, Case{"sheet.html", true}, Case{"SHEET.HTM", true},
                        Case{"sheet", false}, Case{"sheet.html.txt", false}}) {
    const std::string path = folder.File(c.name);
    dialogs.QueueFileName(path);
    EXPECT_TRUE(ExportSettings(dialogs, system, Small(), kHeading)) << c.name;
    EXPECT_EQ(Exported(path), c.html ? SheetHtml(Small(), kHeading) : SheetText(Small(), kHeading))
        << c.name;
  }
  // Each name is new in the fresh folder, so no replace question appears.
  EXPECT_TRUE(dialogs.boxes.empty());
  ASSERT_FALSE(dialogs.fileRequests.empty());
  EXPECT_TRUE(dialogs.fileRequests[0].save);
  EXPECT_EQ(dialogs.fileRequests[0].spec.filter, kExportFilter);
  EXPECT_EQ(dialogs.fileRequests[0].spec.defaultExtension, ".txt");
}

// Answering No keeps the old content and returns false; the question names the path and offers Yes
// and No.
TEST_F(ExportTest, AnExistingFileIsReplacedOnlyWhenThePersonAgrees) {
  const std::string path = system.WriteFile(folder.File("sheet.txt"), "old");
  dialogs.QueueFileName(path);
  dialogs.QueueAnswer(Answer::No);
  EXPECT_FALSE(ExportSettings(dialogs, system, Small(), kHeading));
  EXPECT_EQ(Exported(path), "old");
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text,
            "The file \"" + path + "\" already exists. Do you want to replace it?");
  EXPECT_EQ(dialogs.boxes[0].buttons, Buttons::YesNo);

  dialogs.QueueFileName(path);
  dialogs.QueueAnswer(Answer::Yes);
  EXPECT_TRUE(ExportSettings(dialogs, system, Small(), kHeading));
  EXPECT_EQ(Exported(path), SheetText(Small(), kHeading));
}

TEST_F(ExportTest, AFailedWriteIsReportedAndCancelDoesNothing) {
  // With no queued file name the dialog counts as cancelled: nothing is written and no box is
  // shown.
  EXPECT_FALSE(ExportSettings(dialogs, system, Small(), kHeading));  // no name: cancelled
  EXPECT_TRUE(dialogs.boxes.empty());

  const std::string path = system.WriteFile(folder.File("sheet.txt"), "old");
  // The replace of this path will fail, so after agreeing to replace, the file still holds "old".
  system.failingReplaces.insert(path);
  dialogs.QueueFileName(path);
  EXPECT_FALSE(ExportSettings(dialogs, system, Small(), kHeading));
  EXPECT_EQ(Exported(path), "old");
  ASSERT_EQ(dialogs.boxes.size(), 2u);  // the replace question, then the failure
  EXPECT_EQ(dialogs.boxes[1].text, "The settings could not be written to the file \"" + path +
                                       "\". It was left as it was.");
  EXPECT_EQ(dialogs.boxes[1].icon, Icon::Error);
}

}  // namespace
}  // namespace vane::settings
