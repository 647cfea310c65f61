/*
 * Checks PreviewSwipe, which works out what a host shows when a card is swiped through a reader
 * with a given configuration while the host uses a given keyboard layout. OutputTable compares
 * only the received text across many configurations. The single tests look at key strokes, make
 * and break halves, delay and duration, changed characters, notes and the text report.
 * Configuration applies edits over each family's base bytes, and WineLacksLayout turns a
 * missing-layout error under Wine into a skip. The last tests cover sample cards, the README's
 * list of assumptions and the locale-to-layout map.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "settings/swipe_preview.h"
#ifdef _WIN32
#include "platform/win32/win32_keyboard_hook.h"
#endif

namespace vane::settings {
namespace {

// Why this preview cannot be made here, or "". Wine 8 has the desktop's layout only: its
// LoadKeyboardLayoutA hands back that one (US) whatever layout is asked for, so the preview
// rightly refuses the others. On Windows a missing layout fails the case instead.
std::string WineLacksLayout(const SwipePreview &p) {
#ifdef _WIN32
  // Only an error beginning with that text, under Wine, becomes a skip; any other error still
  // fails.
  if (RunningUnderWine() && p.error.rfind("Windows has no keyboard layout", 0) == 0) {
    return "Wine loads no layout but the desktop's: " + p.error;
  }
#endif
  (void)p;
  return "";
}

using Bytes = std::vector<std::pair<int, int>>;  // (byte, value) set over the base

// Readers that send tracks 1 to 3 with sentinels in US, no preambles; the 2.00/1.90 ones end
// with a CR terminator, as the shipped defaults do.
std::vector<uint8_t> Configuration(ReaderFamily family, const Bytes &edits) {
  // All other bytes stay zero, so each case turns on only what it edits.
  std::vector<uint8_t> b(ConfigurationSize(family), 0);
  if (family == ReaderFamily::Fw17) {
    b[2] = 0x04;   // MSR function
    b[49] = 0x0F;  // tracks 1..3, start/stop code
    b[68] = 0x30;  // US
    b[69] = 0x36;  // TK123
  } else {
    b[2] = 0x04;
    b[27] = 13;
    b[49] = 0x0F;
    b[68] = '0';
  }
  // Edits are applied after the base bytes, so they can override them; for example, {2, 0} turns
  // the MSR function off. The cast keeps the low eight bits.
  for (auto [i, v] : edits) {
    b[static_cast<size_t>(i)] = static_cast<uint8_t>(v);
  }
  return b;
}

// unreadable is a zero-based track index; -1 leaves all three tracks readable.
Card MakeCard(const std::string &t1, const std::string &t2, const std::string &t3,
              int unreadable = -1) {
  Card c;
  c.tracks[0].data = t1;
  c.tracks[1].data = t2;
  c.tracks[2].data = t3;
  if (unreadable >= 0) {
    c.tracks[static_cast<size_t>(unreadable)].unreadable = true;
  }
  return c;
}

const Card kAb12 = MakeCard("AB", "12", "3");

struct OutputCase {
  const char *name;
  ReaderFamily family;
  Bytes edits;
  Card card;
  const char *host;
  const char *received;  // visible text on the host
};

class OutputTable : public ::testing::TestWithParam<OutputCase> {};

TEST_P(OutputTable, HostReceives) {
  const OutputCase &c = GetParam();
  // The configuration's language decides how the reader types, and host decides how the host reads
  // those keys.
  const SwipePreview p = PreviewSwipe(c.family, Configuration(c.family, c.edits), c.card, c.host);
  if (const std::string why = WineLacksLayout(p); !why.empty()) {
    GTEST_SKIP() << why;
  }
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.receivedText, c.received);
}

// Per the case names, byte 49 is a mask over the base 0x0F: clearing 0x01, 0x02 or 0x04 drops
// track 1, 2 or 3, and clearing 0x08 drops the sentinels. An unreadable track that is read spoils
// the whole swipe, unless Fw17 byte 70 has 0x20 set, in which case only that track is left out.
// Byte 128 picks the output way, and the make-only case keeps shift held after the first shifted
// key. Languages come from byte 68 for the reader and from the host string for the host.
INSTANTIATE_TEST_SUITE_P(
    Settings, OutputTable,
    ::testing::Values(
        OutputCase{"Fw200Plain", ReaderFamily::Fw200, {}, kAb12, "us", "%AB?;12?;3?{CR}"},
        OutputCase{"SentinelsOff", ReaderFamily::Fw200, {{49, 0x07}}, kAb12, "us", "AB123{CR}"},
        OutputCase{"Track1Off", ReaderFamily::Fw200, {{49, 0x0E}}, kAb12, "us", ";12?;3?{CR}"},
        OutputCase{"Track2Off", ReaderFamily::Fw200, {{49, 0x0D}}, kAb12, "us", "%AB?;3?{CR}"},
        OutputCase{"Track3Off", ReaderFamily::Fw200, {{49, 0x0B}}, kAb12, "us", "%AB?;12?{CR}"},
        OutputCase{"MsrFunctionOff", ReaderFamily::Fw200, {{2, 0}}, kAb12, "us", ""},
        OutputCase{"BlankTrackSendsNothing",
                   ReaderFamily::Fw200,
                   {},
                   MakeCard("", "12", ""),
                   "us",
                   ";12?{CR}"},
        OutputCase{"UnreadableTrackSpoilsTheSwipe",
                   ReaderFamily::Fw200,
                   {},
                   MakeCard("AB", "12", "3", 0),
                   "us",
                   ""},
        OutputCase{"UnreadableTrackThatIsNotReadIsHarmless",
                   ReaderFamily::Fw200,
                   {{49, 0x0E}},
                   MakeCard("AB", "12", "3", 0),
                   "us",
                   ";12?;3?{CR}"},
        OutputCase{"Fw17UnreadableWithoutSendIfAnyOk",
                   ReaderFamily::Fw17,
                   {},
                   MakeCard("AB", "12", "3", 1),
                   "us",
                   ""},
        OutputCase{"Fw17UnreadableWithSendIfAnyOk",
                   ReaderFamily::Fw17,
                   {{70, 0x20}},
                   MakeCard("AB", "12", "3", 1),
                   "us",
                   "%AB?;3?"},
        OutputCase{"Fw17AllUnreadableWithSendIfAnyOk",
                   ReaderFamily::Fw17,
                   {{70, 0x20}, {49, 0x0A}},
                   MakeCard("AB", "12", "3", 1),
                   "us",
                   ""},
        OutputCase{"Fw17StartStopOff", ReaderFamily::Fw17, {{49, 0x07}}, kAb12, "us", "AB123"},
        OutputCase{"Fw17TypeOfMsrTk2", ReaderFamily::Fw17, {{69, 0x32}}, kAb12, "us", ";12?"},
        OutputCase{"Fw17TypeOfMsrTk23AndTrack3Off",
                   ReaderFamily::Fw17,
                   {{69, 0x35}, {49, 0x0B}},
                   kAb12,
                   "us",
                   ";12?"},
        OutputCase{"Fw200PreamblesInOrder",
                   ReaderFamily::Fw200,
                   {{3, 'X'}, {11, 'Y'}, {71, '<'}, {95, '>'}, {103, 9}},
                   kAb12,
                   "us",
                   "X<%AB?>;12?{Tab};3?Y{CR}"},
        OutputCase{"Fw200NamedKeyInPreamble",
                   ReaderFamily::Fw200,
                   {{3, 150}, {4, 'Q'}},
                   kAb12,
                   "us",
                   "{F1}Q%AB?;12?;3?{CR}"},
        OutputCase{"Fw200ControlCharacterInPreamble",
                   ReaderFamily::Fw200,
                   {{3, 2}},
                   kAb12,
                   "us",
                   "{Ctrl b}%AB?;12?;3?{CR}"},
        OutputCase{"Fw190ThreeCharacterDataPreamble",
                   ReaderFamily::Fw190,
                   {{50, 'P'}, {51, 'Q'}, {52, 'R'}, {53, '!'}, {3, 'X'}},
                   kAb12,
                   "us",
                   "PQR%AB?;12?;3?!{CR}"},
        OutputCase{"Fw190NamedKeyCodeEndsTheField",
                   ReaderFamily::Fw190,
                   {{50, 'P'}, {51, 150}, {52, 'R'}},
                   kAb12,
                   "us",
                   "P%AB?;12?;3?{CR}"},
        OutputCase{"Fw200TrackSeparators",
                   ReaderFamily::Fw200,
                   {{19, ','}, {20, ' '}},
                   kAb12,
                   "us",
                   "%AB?, ;12?, ;3?{CR}"},
        OutputCase{"Fw200ScanCodePreambles",
                   ReaderFamily::Fw200,
                   {{128, 0x01},
                    {3, 'X'},
                    {130, 0x1C},
                    {131, 0xFF},
                    {132, 0x5A},
                    {140, 0x12},
                    {141, 0x1C},
                    {150, 0xE0},
                    {151, 0x75},
                    {142, 0},
                    {143, 0x32}},
                   kAb12,
                   "us",
                   "a{CR}{Up}%AB?;12?;3?a{CR}"},
        OutputCase{"Fw200ScanCodeExplicitBreak",
                   ReaderFamily::Fw200,
                   {{128, 0x01}, {130, 0x12}, {131, 0x1C}, {132, 0xF0}, {133, 0x12}},
                   kAb12,
                   "us",
                   "a%AB?;12?;3?{CR}"},
        OutputCase{"Fw17ScanCodePreamble",
                   ReaderFamily::Fw17,
                   {{49, 0x1F}, {50, 0x1C}, {51, 0}, {52, 0x32}, {53, 0x5A}},
                   kAb12,
                   "us",
                   "ab%AB?;12?;3?{CR}"},
        OutputCase{"Fw17CharacterTextsLeaveBlanksOut",
                   ReaderFamily::Fw17,
                   {{50, 'X'}, {51, ' '}, {52, 'Y'}, {111, 13}},
                   kAb12,
                   "us",
                   "XY%AB?;12?;3?{CR}"},
        OutputCase{
            "Fw200Lrc", ReaderFamily::Fw200, {{128, 0x08}}, kAb12, "us", "%AB?9;12?7;3?7{CR}"},
        OutputCase{"Fw200LrcWithoutSentinels",
                   ReaderFamily::Fw200,
                   {{128, 0x08}, {49, 0x07}},
                   kAb12,
                   "us",
                   "AB912737{CR}"},
        OutputCase{
            "Fw190HasNoLrc", ReaderFamily::Fw190, {{128, 0x08}}, kAb12, "us", "%AB?;12?;3?{CR}"},
        // Shift is never released, so everything after the first shifted key is shifted.
        OutputCase{
            "MakeCodeOnly", ReaderFamily::Fw200, {{128, 0x02}}, kAb12, "us", "%AB?:!@?:#?{CR}"},
        OutputCase{"BreakCodeOnly", ReaderFamily::Fw200, {{128, 0x04}}, kAb12, "us", ""},
        // Languages: the reader types with its layout, the host reads with its own.
        OutputCase{"GermanyOnUsSwapsYAndZ",
                   ReaderFamily::Fw200,
                   {{68, '3'}, {49, 0x0B}},
                   MakeCard("ZY", "1", ""),
                   "us",
                   "%YZ_<1_{CR}"},
        OutputCase{"GermanyOnGermanyUnchanged",
                   ReaderFamily::Fw200,
                   {{68, '3'}},
                   MakeCard("ZY^", "1", ""),
                   "de",
                   "%ZY^?;1?{CR}"},
        OutputCase{"FranceDigitsOnUs",
                   ReaderFamily::Fw200,
                   {{68, '2'}, {49, 0x0A}},
                   MakeCard("", "1234567890", ""),
                   "us",
                   ",!@#$%^&*()M{CR}"},
        OutputCase{"JapanOnJapanUnchanged",
                   ReaderFamily::Fw200,
                   {{68, '7'}},
                   MakeCard("A^B[\\]_@", "12=", "3"),
                   "jp",
                   "%A^B[\\]_@?;12=?;3?{CR}"},
        OutputCase{"Fw17CountryGermany",
                   ReaderFamily::Fw17,
                   {{68, 0x33}, {49, 0x09}},
                   MakeCard("Y", "", ""),
                   "us",
                   "%Z_"},
        OutputCase{"Fw17CountryOutsideTheListIsUs",
                   ReaderFamily::Fw17,
                   {{68, 0x3A}, {49, 0x09}},
                   MakeCard("Y", "", ""),
                   "us",
                   "%Y?"}),
    [](const auto &info) { return std::string(info.param.name); });

// Expected codes for %, a, ? and CR. A shifted key sends 12 before its make and F0 12 after its
// break, so four characters give twelve strokes, and strokes[10] is the terminator's make.
TEST(SwipePreview, KeyStrokesAreSet2MakeAndBreakWithShiftAroundTheKey) {
  const SwipePreview p =
      PreviewSwipe(ReaderFamily::Fw200, Configuration(ReaderFamily::Fw200, {{49, 0x09}}),
                   MakeCard("a", "", ""), "us");
  std::vector<std::string> codes;
  for (const SwipeStroke &s : p.strokes) {
    codes.push_back(s.bytes);
  }
  // %, a, ?, CR
  const std::vector<std::string> want = {"12", "2E", "F0 2E", "F0 12", "1C", "F0 1C",
                                         "12", "4A", "F0 4A", "F0 12", "5A", "F0 5A"};
  ASSERT_EQ(codes, want);
  EXPECT_EQ(p.strokes[0].part, "Track 1 start sentinel");
  EXPECT_EQ(p.strokes[1].received, "%");
  EXPECT_EQ(p.strokes[10].part, "Terminator");
}

TEST(SwipePreview, MakeOnlyAndBreakOnlyEachSendHalfTheCodes) {
  // Byte 3 = 150 starts the data preamble, so the first break-only stroke comes from the preamble.
  const auto strokes = [](int way) {
    return PreviewSwipe(ReaderFamily::Fw200,
                        Configuration(ReaderFamily::Fw200, {{128, way}, {3, 150}}), kAb12, "us")
        .strokes;
  };
  const auto both = strokes(0), make = strokes(0x02), brk = strokes(0x04);
  ASSERT_FALSE(both.empty());
  // Halving holds only if every key, shift included, splits into exactly one make and one break.
  EXPECT_EQ(make.size() * 2, both.size());
  EXPECT_EQ(brk.size() * 2, both.size());
  EXPECT_TRUE(std::all_of(make.begin(), make.end(), [](const SwipeStroke &s) { return s.make; }));
  EXPECT_TRUE(std::none_of(brk.begin(), brk.end(), [](const SwipeStroke &s) { return s.make; }));
  EXPECT_EQ(brk.front().bytes, "F0 05");  // F1 of the data preamble
}

// The reader types Y with the German layout and the us host reads Z, so only the first of the
// three items (Y, A, terminator) changes.
TEST(SwipePreview, DifferentLayoutsMarkEveryChangedCharacter) {
  const SwipePreview p =
      PreviewSwipe(ReaderFamily::Fw200, Configuration(ReaderFamily::Fw200, {{68, '3'}, {49, 0x01}}),
                   MakeCard("YA", "", ""), "us");
  if (const std::string why = WineLacksLayout(p); !why.empty()) {
    GTEST_SKIP() << why;
  }
  EXPECT_EQ(p.readerLanguage, "GERMANY");
  EXPECT_EQ(p.expectedText, "YA{CR}");
  EXPECT_EQ(p.receivedText, "ZA{CR}");
  ASSERT_EQ(p.items.size(), 3u);
  EXPECT_TRUE(p.items[0].Changed());
  EXPECT_FALSE(p.items[1].Changed());
  EXPECT_EQ(p.ChangedItems(), 1);
}

// Byte 40 = 0x25 reads as 25 ms. Duration counts the gaps between strokes, so n strokes take
// 25*(n-1) ms.
TEST(SwipePreview, OutputTimeIsTheDelayBetweenCodes) {
  const SwipePreview p = PreviewSwipe(ReaderFamily::Fw200,
                                      Configuration(ReaderFamily::Fw200, {{40, 0x25}, {49, 0x02}}),
                                      MakeCard("", "1", ""), "us");
  EXPECT_EQ(p.delayMs, 25);
  ASSERT_FALSE(p.strokes.empty());
  EXPECT_EQ(p.durationMs, 25LL * static_cast<long long>(p.strokes.size() - 1));
}

TEST(SwipePreview, ACharacterTheLanguageCannotTypeIsLeftOutAndNamed) {
  // The 1.7 reader types its texts as stored bytes, so a Latin-1 sign reaches the layout.
  const SwipePreview p =
      PreviewSwipe(ReaderFamily::Fw17, Configuration(ReaderFamily::Fw17, {{50, 0xA4}}),
                   MakeCard("", "1", ""), "us");
  ASSERT_FALSE(p.items.empty());
  EXPECT_FALSE(p.items[0].typeable);
  EXPECT_TRUE(p.items[0].Changed());
  EXPECT_EQ(p.receivedText, ";1?");
  ASSERT_FALSE(p.notes.empty());
  EXPECT_NE(p.notes[0].find("no key"), std::string::npos);
}

// With the base configuration an unreadable track spoils the swipe, so no stroke is sent and
// exactly one note says why.
TEST(SwipePreview, NotesSayWhyNothingIsSent) {
  const SwipePreview p = PreviewSwipe(ReaderFamily::Fw200, Configuration(ReaderFamily::Fw200, {}),
                                      MakeCard("AB", "12", "3", 1), "us");
  EXPECT_TRUE(p.strokes.empty());
  ASSERT_EQ(p.notes.size(), 1u);
  EXPECT_EQ(p.notes[0], "Track 2 is unreadable: the reader sends nothing for the swipe.");
}

TEST(SwipePreview, AnUnknownHostLayoutIsAnErrorNotACrash) {
  // Unknown codes, an empty name, a path-like name and one with a separator must each give an
  // error and no strokes.
  for (const char *layout : {"xx", "", "../us", "us;rm"}) {
    const SwipePreview p =
        PreviewSwipe(ReaderFamily::Fw200, Configuration(ReaderFamily::Fw200, {}), kAb12, layout);
    EXPECT_NE(p.error, "") << layout;
    EXPECT_TRUE(p.strokes.empty());
  }
}

// Every built-in sample card must pass all three tracks. The last four calls show rejection of
// lower case on track 1, a letter or a ';' in track 2 data, and 38 digits on track 2.
TEST(SwipePreview, SampleCardsHoldValidTrackData) {
  ASSERT_FALSE(SampleCards().empty());
  for (const SampleCard &s : SampleCards()) {
    for (int t = 0; t < 3; ++t) {
      EXPECT_EQ(TrackDataProblem(t, s.card.tracks[static_cast<size_t>(t)].data), "")
          << s.name << " track " << t + 1;
    }
  }
  EXPECT_NE(TrackDataProblem(0, "ab"), "");
  EXPECT_NE(TrackDataProblem(1, "12A"), "");
  EXPECT_NE(TrackDataProblem(1, "1;2"), "");
  EXPECT_NE(TrackDataProblem(1, std::string(38, '1')), "");
}

// Byte 40 = 0x10 gives 10 ms a code, so 12 codes take 11*10 = 110 ms. German typed on a us host
// turns Y into Z and ? into _, and track 3 is left out because byte 70 has 0x20 set.
TEST(SwipePreview, TheReportNamesChangesTotalsNotesAndEveryStroke) {
  Card card = MakeCard("Y", "", "3");
  card.tracks[2].unreadable = true;
  const std::vector<uint8_t> fw17 =
      Configuration(ReaderFamily::Fw17, {{68, 0x33}, {49, 0x0D}, {70, 0x20}, {40, 0x10}});
  const SwipePreview p = PreviewSwipe(ReaderFamily::Fw17, fw17, card, "us");
  if (const std::string why = WineLacksLayout(p); !why.empty()) {
    GTEST_SKIP() << why;
  }
  const std::string report = SwipeReport(p);
  EXPECT_EQ(report.substr(0, report.find("\n\n")),
            "Reader language: GERMANY\n"
            "Host layout: us\n"
            "Host receives: %Z_\n"
            "Changed (the reader sends -> the host receives): Y -> Z; ? -> _\n"
            "Key codes: 12, output time 110 ms at 10 ms a code\n"
            "Note: Track 3 is unreadable: it is left out (\"Send If Any Track OK\").");
  // Rows are tab-separated: part, code, Make or Break, received character, and a note when that
  // character changed; the shift make has neither.
  EXPECT_NE(report.find("\nTrack 1 data\t12\tMake\t\t\n"), std::string::npos);
  EXPECT_NE(report.find("\nTrack 1 data\t1A\tMake\tZ\treader means Y\n"), std::string::npos);
  // Even with an unknown host layout, the report still ends with a newline.
  EXPECT_EQ(SwipeReport(PreviewSwipe(ReaderFamily::Fw17, fw17, card, "nowhere")).back(), '\n');
}

TEST(SwipePreview, TheReadmeListsEveryAssumption) {
  std::ifstream file(VANE_README);
  ASSERT_TRUE(file) << VANE_README;
  std::stringstream readme;
  readme << file.rdbuf();
  // Each entry of kAssumptions must appear in the file VANE_README names, as its own "- " list
  // line.
  for (const char *assumption : kAssumptions) {
    EXPECT_NE(readme.str().find(std::string("- ") + assumption + "\n"), std::string::npos)
        << assumption;
  }
}

struct LocaleCase {
  const char *name;
  const char *locale;
  const char *layout;
};
class LocaleLayouts : public ::testing::TestWithParam<LocaleCase> {};
TEST_P(LocaleLayouts, DesktopLocaleGivesAHostLayout) {
  // The codeset after the dot is ignored, and "C" or an empty locale falls back to us.
  EXPECT_EQ(platform::LayoutForLocale(GetParam().locale), GetParam().layout);
}
INSTANTIATE_TEST_SUITE_P(Locales, LocaleLayouts,
                         ::testing::Values(LocaleCase{"GermanWithCodeset", "de_DE.UTF-8", "de"},
                                           LocaleCase{"BritishEnglish", "en_GB", "gb"},
                                           LocaleCase{"AmericanEnglish", "en_US", "us"},
                                           LocaleCase{"Japanese", "ja_JP", "jp"},
                                           LocaleCase{"Swedish", "sv_SE", "se"},
                                           LocaleCase{"PosixDefault", "C", "us"},
                                           LocaleCase{"Unset", "", "us"}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vane::settings
