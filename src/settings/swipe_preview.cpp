/*
 * Simulates what a reader sends for a swipe of a card and what a host keyboard layout makes of it.
 * PreviewSwipeCells turns the configuration into a ReaderOutput through the family's rules, loads
 * the reader-language layout and the host layout, and runs Preview. Preview checks the card, picks
 * the tracks to send and walks the output parts in kOutputRules order. Typist turns each output
 * key into set 2 make and break strokes and feeds each one to two HostKeyboards, so every item
 * records what the reader means beside what arrives; SwipeReport formats the result.
 */
#include "settings/swipe_preview.h"

#include <algorithm>

#include "common/text.h"
#include "settings/family_rules.h"
#include "settings/reader_output.h"

namespace vane::settings {

namespace {

using platform::HostKeyboard;
using platform::KeyboardLayout;
using platform::KeyPress;
using platform::LayoutForLanguage;
using platform::ReaderLanguages;
using platform::Set2Bytes;
using platform::Set2Key;
using platform::Set2Text;
using platform::VisibleText;

// Character sets of the tracks: track 1 six bits from blank, tracks 2 and 3 four bits from 0.
struct TrackSet {
  char first;
  int mask;
  size_t maxData;  // characters between the sentinels
};
// Each entry's first is the character that stands for 0, and mask limits the offset from it.
constexpr TrackSet kTrackSets[] = {{0x20, 0x3F, 76}, {0x30, 0x0F, 37}, {0x30, 0x0F, 104}};

// XORs each character's offset from the track's first character, masked to the track's bits, then
// adds first back. On track 2, "1" and "2" give 1 XOR 2 = 3, which is '3'. Preview passes the
// start sentinel, the data and the end sentinel, so the sentinels always count, even when they are
// not sent.
char Lrc(int track, const std::string &framed) {
  const TrackSet &set = kTrackSets[track];
  int lrc = 0;
  for (char c : framed) {
    lrc ^= (static_cast<unsigned char>(c) - set.first) & set.mask;
  }
  return static_cast<char>(set.first + lrc);
}

std::string TrackName(int track) {
  return "Track " + std::to_string(track + 1);
}

std::string PartName(OutputPart part, int track) {
  switch (part) {
    case OutputPart::DataPreamble:
      return "Data preamble";
    case OutputPart::DataPostamble:
      return "Data postamble";
    case OutputPart::Terminator:
      return "Terminator";
    case OutputPart::TrackSeparator:
      return "Track separator";
    case OutputPart::TrackPreamble:
      return TrackName(track) + " preamble";
    case OutputPart::StartSentinel:
      return TrackName(track) + " start sentinel";
    case OutputPart::TrackData:
      return TrackName(track) + " data";
    case OutputPart::EndSentinel:
      return TrackName(track) + " end sentinel";
    case OutputPart::Lrc:
      return TrackName(track) + " LRC";
    case OutputPart::TrackPostamble:
      return TrackName(track) + " postamble";
    // Tracks only marks where the tracks go in the output order; it has no name and yields an
    // empty string.
    case OutputPart::Tracks:
      break;
  }
  return "";
}

// Types the output's keys and feeds every code to two hosts: one with the reader's own layout
// (what the configuration means) and the host that receives it.
class Typist {
 public:
  // expectedHost_ types on the reader's own layout and host_ on the receiving layout. Both get
  // every stroke in the same order, so their results can be compared stroke by stroke.
  Typist(std::shared_ptr<const KeyboardLayout> reader, std::shared_ptr<const KeyboardLayout> host,
         OutputWay way, SwipePreview &out)
      : reader_(reader), way_(way), expectedHost_(reader), host_(std::move(host)), out_(out) {}

  void Send(const std::string &part, const KeyText &keys) {
    for (const OutputKey &k : keys) {
      Send(part, k);
    }
  }

  void SendCharacters(const std::string &part, const std::string &latin1) {
    for (char c : latin1) {
      Send(part, {OutputKey::Kind::Character, static_cast<unsigned char>(c)});
    }
  }

 private:
  // Every output key becomes exactly one item, even when it yields no stroke, so the items follow
  // the configuration's keys one to one.
  void Send(const std::string &part, const OutputKey &k) {
    SwipeItem item;
    item.part = part;
    switch (k.kind) {
      case OutputKey::Kind::Character: {
        const std::optional<std::vector<KeyPress>> presses = reader_->Type(k.value);
        // A character the reader's layout cannot type is shown as expected text, marked untypeable
        // and noted; no stroke is sent for it.
        if (!presses) {
          std::string latin1(1, static_cast<char>(k.value));
          item.expected = VisibleText(Latin1ToUtf8(latin1));
          item.typeable = false;
          out_.notes.push_back(part + ": the keyboard language has no key for \"" + item.expected +
                               "\"; it is left out.");
          break;
        }
        // Each press makes its modifiers in order, makes and breaks the key, then breaks the
        // modifiers in reverse. Shift+A gives Shift make, A make, A break, Shift break.
        for (const KeyPress &p : *presses) {
          for (Set2Key m : p.modifiers) {
            Code(item, m, true);
          }
          Code(item, p.key, true);
          Code(item, p.key, false);
          for (auto m = p.modifiers.rbegin(); m != p.modifiers.rend(); ++m) {
            Code(item, *m, false);
          }
        }
        break;
      }
      case OutputKey::Kind::Key:
        Code(item, static_cast<Set2Key>(k.value), true);
        Code(item, static_cast<Set2Key>(k.value), false);
        break;
      case OutputKey::Kind::Break:
        // A lone break is sent whatever the output way, since always bypasses the way filter.
        Code(item, static_cast<Set2Key>(k.value), false, true);
        break;
    }
    out_.items.push_back(std::move(item));
  }

  void Code(SwipeItem &item, Set2Key key, bool make, bool always = false) {
    // BreakOnly drops makes and MakeOnly drops breaks, unless the code was asked for explicitly.
    if (!always &&
        ((make && way_ == OutputWay::BreakOnly) || (!make && way_ == OutputWay::MakeOnly))) {
      return;
    }
    if (Set2Bytes(key, make).empty()) {
      return;  // Pause has no break
    }
    SwipeStroke s;
    s.key = key;
    s.make = make;
    s.bytes = Set2Text(key, make);
    s.part = item.part;
    // Both hosts see the same stroke, and their visible text builds up the item's expected and
    // received text.
    s.expected = VisibleText(expectedHost_.Feed(key, make));
    s.received = VisibleText(host_.Feed(key, make));
    item.expected += s.expected;
    item.received += s.received;
    out_.strokes.push_back(std::move(s));
  }

  std::shared_ptr<const KeyboardLayout> reader_;
  OutputWay way_;
  HostKeyboard expectedHost_;
  HostKeyboard host_;
  SwipePreview &out_;
};

void Preview(const ReaderOutput &r, const Card &card, SwipePreview &out,
             std::shared_ptr<const KeyboardLayout> reader,
             std::shared_ptr<const KeyboardLayout> host) {
  // The card's track data is checked whether or not the reader reads the track, and these notes
  // come before every other note.
  for (int t = 0; t < kTracks; ++t) {
    const std::string problem = TrackDataProblem(t, card.tracks[static_cast<size_t>(t)].data);
    if (!problem.empty()) {
      out.notes.push_back(problem);
    }
  }
  // With MSR disabled, only the card notes are kept and no item or stroke is produced.
  if (!r.msrEnabled) {
    out.notes.push_back("The MSR function is disabled: the reader sends nothing.");
    return;
  }
  std::vector<int> sent;
  for (int t = 0; t < kTracks; ++t) {
    const CardTrack &track = card.tracks[static_cast<size_t>(t)];
    if (!r.readsTrack[static_cast<size_t>(t)]) {
      if (!track.data.empty() || track.unreadable) {
        out.notes.push_back(TrackName(t) + " is not read: its output is disabled.");
      }
      continue;
    }
    if (track.unreadable) {
      // Without "Send If Any Track OK", one unreadable track stops the whole swipe, even after
      // other tracks were accepted.
      if (!r.sendIfAnyTrackOk) {
        out.notes.push_back(TrackName(t) +
                            " is unreadable: the reader sends nothing for the swipe.");
        return;
      }
      out.notes.push_back(TrackName(t) +
                          " is unreadable: it is left out (\"Send If Any Track OK\").");
      continue;
    }
    // A blank track is left out only when the output rules say so; otherwise it is framed and sent
    // like any other track.
    if (track.data.empty() && kOutputRules.blankTrackSendsNothing) {
      continue;
    }
    sent.push_back(t);
  }
  if (sent.empty()) {
    out.notes.push_back("No track the reader reads holds data: nothing is sent.");
    return;
  }
  // The typist is built only once something will be sent, so a swipe that sends nothing loads no
  // stroke into the hosts.
  Typist typist(std::move(reader), std::move(host), r.way, out);
  const auto sendTrack = [&](int t) {
    const std::string &data = card.tracks[static_cast<size_t>(t)].data;
    const std::string start(1, kOutputRules.startSentinels[static_cast<size_t>(t)]);
    const std::string end(1, kOutputRules.endSentinel);
    for (OutputPart part : kOutputRules.trackParts) {
      const std::string name = PartName(part, t);
      switch (part) {
        case OutputPart::TrackPreamble:
          typist.Send(name, r.trackPreamble[static_cast<size_t>(t)]);
          break;
        case OutputPart::StartSentinel:
          // With sentinels off an empty string is passed, which sends no key and creates no item.
          typist.SendCharacters(name, r.sentinels ? start : "");
          break;
        case OutputPart::TrackData:
          typist.SendCharacters(name, data);
          break;
        case OutputPart::EndSentinel:
          typist.SendCharacters(name, r.sentinels ? end : "");
          break;
        case OutputPart::Lrc:
          // The LRC needs sentinels unless the output rules allow it without them; it is sent as
          // one more character of the track.
          if (r.lrc && (r.sentinels || kOutputRules.lrcWithoutSentinels)) {
            typist.SendCharacters(name, std::string(1, Lrc(t, start + data + end)));
          }
          break;
        case OutputPart::TrackPostamble:
          typist.Send(name, r.trackPostamble[static_cast<size_t>(t)]);
          break;
        // Parts that belong to the outer order are ignored inside a track.
        default:
          break;
      }
    }
  };
  for (OutputPart part : kOutputRules.outputParts) {
    switch (part) {
      case OutputPart::DataPreamble:
        typist.Send(PartName(part, 0), r.dataPreamble);
        break;
      case OutputPart::Tracks:
        // The separator goes only between tracks: tracks 1 and 2 give track 1, separator, track 2,
        // with none before or after.
        for (size_t i = 0; i < sent.size(); ++i) {
          if (i > 0) {
            typist.Send(PartName(OutputPart::TrackSeparator, 0), r.separator);
          }
          sendTrack(sent[i]);
        }
        break;
      case OutputPart::DataPostamble:
        typist.Send(PartName(part, 0), r.dataPostamble);
        break;
      case OutputPart::Terminator:
        typist.Send(PartName(part, 0), r.terminator);
        break;
      default:
        break;
    }
  }
}

}  // namespace

// Counts the items whose Changed() is true, that is the keys the host receives differently from
// what the reader means.
int SwipePreview::ChangedItems() const {
  return static_cast<int>(
      std::count_if(items.begin(), items.end(), [](const SwipeItem &i) { return i.Changed(); }));
}

// Built once on the first call and shared by every later call.
const std::vector<SampleCard> &SampleCards() {
  static const std::vector<SampleCard> cards = {
      {"Test card, three tracks",
       {{{{"B4111111111111111^SWIPE/ZOEY Y^2512101000000000000000", false},
          {"4111111111111111=25121010000000000000", false},
          {"0112345678901234567=724724000000000000030300000000000000000000", false}}}}},
      {"Test card, tracks 1 and 2",
       {{{{"B5555555555554444^TEST/CARD^3012101000000000000", false},
          {"5555555555554444=30121010000000000000", false},
          {"", false}}}}},
      {"Test card, track 2 only",
       {{{{"", false}, {"4000056655665556=27031010000000000000", false}, {"", false}}}}},
  };
  return cards;
}

std::string TrackDataProblem(int track, const std::string &data) {
  const TrackSet &set = kTrackSets[track];
  const char start = kOutputRules.startSentinels[static_cast<size_t>(track)];
  // The length is checked first, and only the first problem found is returned.
  if (data.size() > set.maxData) {
    return TrackName(track) + " holds at most " + std::to_string(set.maxData) +
           " characters between its sentinels; this one has " + std::to_string(data.size()) + ".";
  }
  for (char c : data) {
    const int v = static_cast<unsigned char>(c) - set.first;
    // A character is rejected when its offset from the track's first character is negative or
    // above the mask, or when it is a sentinel. On track 2, 'A' gives 0x41-0x30 = 17, which is
    // above 15.
    if (v < 0 || v > set.mask || c == start || c == kOutputRules.endSentinel) {
      const std::string allowed =
          track == 0 ? "blank, 0 to 9, A to Z and the signs !\"#$&'()*+,-./:;<=>@[\\]^_"
                     : "0 to 9 and the signs : < = >";
      return TrackName(track) + " cannot hold \"" + Latin1ToUtf8(std::string(1, c)) +
             "\": it holds only " + allowed + ".";
    }
  }
  return "";
}

SwipePreview PreviewSwipeCells(ReaderFamily family, std::span<const int32_t> cells,
                               const Card &card, const std::string &hostLayout) {
  const FamilyRules &rules = RulesFor(family);
  // Cells are fitted and cut to their low byte the same way DescribeCells does, so the preview
  // reads the same bytes as the catalogue.
  std::vector<int32_t> bytes(rules.configurationSize, 0);
  for (size_t i = 0; i < bytes.size() && i < cells.size(); ++i) {
    bytes[i] = cells[i] & 0xFF;
  }
  const ReaderOutput r = rules.readerOutput(bytes);
  SwipePreview out;
  // The reader language is filled in before the layouts load, so an error result still carries it.
  out.readerLanguage = ReaderLanguages()[static_cast<size_t>(r.language)].language;
  out.hostLayout = hostLayout;
  out.delayMs = r.delayMs;
  std::string error;
  auto reader = KeyboardLayout::Load(LayoutForLanguage(r.language), &error);
  // The host layout is loaded only after the reader's layout, so error holds the first failure's
  // text.
  auto host = reader ? KeyboardLayout::Load(hostLayout, &error) : nullptr;
  if (!reader || !host) {
    out.error = error;
    return out;
  }
  Preview(r, card, out, std::move(reader), std::move(host));
  for (const SwipeItem &item : out.items) {
    out.expectedText += item.expected;
    out.receivedText += item.received;
  }
  // One delay falls between each pair of codes: 40 strokes at 5 ms take 39 × 5 = 195 ms.
  if (kOutputRules.delayBetweenCodes && !out.strokes.empty()) {
    out.durationMs =
        static_cast<long long>(out.delayMs) * static_cast<long long>(out.strokes.size() - 1);
  }
  return out;
}

std::string SwipeReport(const SwipePreview &p) {
  // An error replaces the whole report.
  if (!p.error.empty()) {
    return p.error + "\n";
  }
  std::string out = "Reader language: " + p.readerLanguage + "\nHost layout: " + p.hostLayout +
                    "\nHost receives: " + p.receivedText + "\n";
  if (p.ChangedItems() > 0) {
    out += "Changed (the reader sends -> the host receives):";
    for (const SwipeItem &item : p.items) {
      if (item.Changed()) {
        out += " " + item.expected + " -> " + (item.received.empty() ? "nothing" : item.received) +
               ";";
      }
    }
    // Replaces the last change's trailing ';' with the line end.
    out.back() = '\n';
  }
  out += "Key codes: " + std::to_string(p.strokes.size()) + ", output time " +
         std::to_string(p.durationMs) + " ms at " + std::to_string(p.delayMs) + " ms a code\n";
  for (const std::string &n : p.notes) {
    out += "Note: " + n + "\n";
  }
  if (!p.strokes.empty()) {
    // One tab-separated line per stroke; the last column is filled only when the reader's layout
    // would show something else.
    out += "\nPart\tScan code (set 2)\tMake/Break\tCharacter\tChanged\n";
    for (const SwipeStroke &s : p.strokes) {
      out += s.part + "\t" + s.bytes + "\t" + (s.make ? "Make" : "Break") + "\t" + s.received +
             "\t" + (s.expected == s.received ? "" : "reader means " + s.expected) + "\n";
    }
  }
  return out;
}

SwipePreview PreviewSwipe(ReaderFamily family, std::span<const uint8_t> configuration,
                          const Card &card, const std::string &hostLayout) {
  // Widens the bytes into cells so both entry points share PreviewSwipeCells.
  const std::vector<int32_t> cells(configuration.begin(), configuration.end());
  return PreviewSwipeCells(family, cells, card, hostLayout);
}

}  // namespace vane::settings
