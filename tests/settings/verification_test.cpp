/*
 * Tests the check that compares settings bytes sent to a reader with the bytes read back from it.
 * Check takes the reader family, the sent bytes, an optional read-back and a flag that limits
 * blame to written items. It returns a Verification whose outcome is Match, Mismatch or
 * Unreadable, whose differences name settings, and whose Message is empty on a match. The last
 * suite writes a block program through a TransactionEngine to a virtual 2.00 reader under chosen
 * faults, then checks that VerifyMsrProgram reads the reader back and names what differs.
 */
#include <gtest/gtest.h>

#include "magvane/channel/transaction.h"
#include "magvane/commands/device_commands.h"
#include "magvane/commands/read_back.h"
#include "magvane/model/msr_family.h"
#include "settings/verification.h"
#include "support/virtual_platform.h"
#include "virtualreader/firmware.h"

namespace vane::settings {
namespace {

// Counts newline characters plus one, so an empty string counts as one line, and an intro line
// followed by two named settings counts three.
size_t CountLines(const std::string &text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

struct MessageCase {
  const char *name;
  std::vector<int> changedBytes;  // Fw200 bytes whose lowest bit is flipped in the read-back
  // Lines expected after the intro line: the named settings plus any closing line that counts the
  // rest.
  size_t namedLines;
  const char *tail;  // the last line, when it matters
};

void PrintTo(const MessageCase &c, std::ostream *os) {
  *os << c.name;
}

class MismatchMessage : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MismatchMessage, NamesAtMostTenSettingsThenHowManyMore) {
  const MessageCase &c = GetParam();
  const std::vector<uint8_t> sent = FactoryConfigMemory();
  std::vector<uint8_t> back = sent;
  for (int b : c.changedBytes) {
    // Flipping only the lowest bit makes each listed byte differ from the sent one, so each listed
    // byte yields a difference.
    back[static_cast<size_t>(b)] ^= 0x01;
  }
  const Verification v = Check(ReaderFamily::Fw200, sent, back);
  ASSERT_EQ(v.outcome, VerifyOutcome::Mismatch);
  EXPECT_FALSE(v.Passed());
  const std::string text = v.Message();
  // rfind with start position 0 can only match at the front, so this asserts that the message
  // begins with the intro.
  ASSERT_EQ(text.rfind(kMismatchIntro, 0), 0u) << text;
  // For the thirteen-byte case this is 1 + 11 = 12 lines: the intro, ten named settings and "and 3
  // more".
  EXPECT_EQ(CountLines(text), 1 + c.namedLines) << text;
  if (c.tail != nullptr) {
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), c.tail) << text;
  }
  // The summary appears only when more bytes changed than the message may name: the ten-byte case
  // expects none and the thirteen-byte case expects one.
  EXPECT_EQ(text.find("more") != std::string::npos, c.changedBytes.size() > kMaxNamedDifferences);
}

// Byte 68 is the language ('0' is US, '1' UK); bytes 200 and up are scan codes.
INSTANTIATE_TEST_SUITE_P(
    Verification, MismatchMessage,
    ::testing::Values(MessageCase{"OneSettingNamedWithBothValues",
                                  {68},
                                  1,
                                  "Language Settings: US (the reader holds: UK)"},
                      MessageCase{"TenSettingsAllNamed",
                                  {130, 140, 150, 160, 170, 180, 190, 200, 210, 220},
                                  10,
                                  nullptr},
                      MessageCase{"ThirteenSettingsTenNamedAndThreeMore",
                                  {68, 130, 140, 150, 160, 170, 180, 190, 200, 210, 220, 230, 40},
                                  11,
                                  "and 3 more"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Verification, AMatchSaysNothingAndAnUnreadableReaderSaysItCouldNotBeVerified) {
  const std::vector<uint8_t> sent = FactoryEeprom();
  // A match keeps the read-back in readBack and gives an empty message.
  const Verification match = Check(ReaderFamily::Fw17, sent, sent);
  EXPECT_TRUE(match.Passed());
  EXPECT_EQ(match.Message(), "");
  EXPECT_EQ(match.readBack, sent);

  // A missing read-back gives Unreadable, which does not pass and has its own fixed text instead
  // of a list of settings.
  const Verification unread = Check(ReaderFamily::Fw17, sent, std::nullopt);
  EXPECT_EQ(unread.outcome, VerifyOutcome::Unreadable);
  EXPECT_FALSE(unread.Passed());
  EXPECT_EQ(unread.Message(), kNotVerifiedText);
}

TEST(Verification, AWriteOfSettingsIsNotBlamedForBytesNoSettingCovers) {
  const std::vector<uint8_t> sent = FactoryEeprom();
  std::vector<uint8_t> back = sent;
  back[127] ^= 0xFF;  // no item covers it
  back[5] ^= 0x80;    // byte 5 holds two check-digit bits; the others are left over
  // With the last argument true, only items the write covers are compared, so neither change
  // counts. With false, both bytes are reported, and the second one falls under the group for
  // bytes that no setting names.
  EXPECT_TRUE(Check(ReaderFamily::Fw17, sent, back, true).Passed());
  const Verification all = Check(ReaderFamily::Fw17, sent, back, false);
  ASSERT_EQ(all.differences.size(), 2u);
  EXPECT_EQ(all.differences[1].before.group, kOtherBytesGroup);

  // A change to a byte that a written item covers is reported even in the limited check, and only
  // that byte is named.
  back[40] = 0x25;  // "Time Delay of Keystrokes" is a written item
  const Verification written = Check(ReaderFamily::Fw17, sent, back, true);
  ASSERT_EQ(written.differences.size(), 1u);
  EXPECT_EQ(written.differences[0].before.bytes, std::vector<int>{40});
}

// The block program and its read-back against the virtual 2.00 reader.
struct ProgramCase {
  const char *name;
  // Fault string given to the virtual reader's state; an empty string means no faults.
  const char *faults;
  VerifyOutcome outcome;
  std::vector<std::string> named;  // settings the difference names, in order
};

void PrintTo(const ProgramCase &c, std::ostream *os) {
  *os << c.name;
}

class VerifyMsrProgramTest : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(VerifyMsrProgramTest, ReadsTheReaderBackAndNamesWhatItDidNotTake) {
  const ProgramCase &c = GetParam();
  ReaderState state = FactoryReaderState("2.00");
  state.faults = c.faults;
  test::VirtualPlatform p(state);
  magvane::TransactionEngine engine(p.platform.port, p.platform.hook, p.platform.clock);
  // The port must be initialized before the engine can exchange bytes with the virtual reader.
  ASSERT_TRUE(p.platform.port.InitializeWinIo());

  // The table is value-initialized, so cells past the first 256 stay zero. The first 256 start
  // from factory memory, so only the two edits below differ from it.
  std::array<int32_t, magvane::kMsrCells> table{};
  for (size_t i = 0; i < 256; ++i) {
    table[i] = state.memory[i];
  }
  table[68] = '1';   // UK
  table[40] = 0x25;  // 25 ms
  // Writes the whole program count starting at cell 0. MsrBytes then gives the bytes that the
  // verification compares against.
  ASSERT_TRUE(magvane::WriteConfigBlock(engine, 0, table, magvane::kProgramCount));
  const std::vector<uint8_t> sent = magvane::MsrBytes(table);
  const Verification v = magvane::VerifyMsrProgram(engine, ReaderFamily::Fw200, sent);

  EXPECT_EQ(v.outcome, c.outcome) << v.Message();
  std::vector<std::string> named;
  for (const SettingDifference &d : v.differences) {
    named.push_back(d.before.name);
  }
  EXPECT_EQ(named, c.named);
  if (c.outcome != VerifyOutcome::Unreadable) {
    // Unless nothing could be read, readBack must be the reader's actual memory, also in the
    // ignored and corrupted cases.
    EXPECT_EQ(v.readBack, p.reader.State().memory);
  }
}

// Each case sets the virtual reader's fault string. An ignored program leaves both edits unstored,
// so two settings are named. A corruption at byte 68 names only the language. A silent reader
// gives Unreadable with nothing named.
INSTANTIATE_TEST_SUITE_P(
    Verification, VerifyMsrProgramTest,
    ::testing::Values(
        ProgramCase{"AGoodProgramMatches", "", VerifyOutcome::Match, {}},
        ProgramCase{"AnIgnoredProgramNamesEachChange",
                    "ignore-program",
                    VerifyOutcome::Mismatch,
                    {"Language Settings", "MSR Data Output Delay in ms"}},
        ProgramCase{"ACorruptedByteNamesItsSetting",
                    "corrupt=68",
                    VerifyOutcome::Mismatch,
                    {"Language Settings"}},
        ProgramCase{"ASilentReaderCannotBeVerified", "silent", VerifyOutcome::Unreadable, {}}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vane::settings
