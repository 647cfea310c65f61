#include "settings/swipe_preview.h"

#include <algorithm>

#include "common/text.h"
#include "eepvane/model/item_table.h"
#include "eepvane/model/item_values.h"
#include "magvane/model/advanced_form.h"
#include "magvane/model/config_tables.h"
#include "magvane/model/msr_settings_form.h"

namespace vane::settings {

namespace {

using platform::HostKeyboard;
using platform::kExtended;
using platform::KeyboardLayout;
using platform::KeyPress;
using platform::kPauseKey;
using platform::LayoutForLanguage;
using platform::ReaderLanguages;
using platform::Set2Bytes;
using platform::Set2Key;
using platform::Set2Text;
using platform::VisibleText;

constexpr int kTracks = 3;

// One entry of a text the reader sends.
struct OutputKey {
  enum class Kind {
    Character,  // a character code, typed in the keyboard language
    Key,        // a key, tapped
    Break,      // a key's break code alone
  };
  Kind kind = Kind::Character;
  uint32_t value = 0;
};
using KeyText = std::vector<OutputKey>;

enum class OutputWay { MakeAndBreak, MakeOnly, BreakOnly };

// The settings that shape the output, whatever the family keeps them in.
struct ReaderOutput {
  bool msrEnabled = true;
  std::array<bool, kTracks> readsTrack{};
  bool sentinels = false;
  bool lrc = false;
  bool sendIfAnyTrackOk = false;
  int language = 0;
  OutputWay way = OutputWay::MakeAndBreak;
  int delayMs = 0;
  KeyText dataPreamble, dataPostamble, separator, terminator;
  std::array<KeyText, kTracks> trackPreamble, trackPostamble;
};

int BcdMs(int32_t v) {
  return ((v >> 4) & 0x0F) * 10 + (v & 0x0F);
}

// Scan code set 2 of the 2.00 layout's named keys, codes 144 to 188 in token order.
constexpr Set2Key kNamedKeys[] = {
    0x12,   0x59,      0x14,   0xE014, 0x11,   0xE011,                  // Shift, Ctrl, Alt L/R
    0x05,   0x06,      0x04,   0x0C,   0x03,   0x0B,   0x83,   0x0A,    // F1 .. F8
    0x01,   0x09,      0x78,   0x07,                                    // F9 .. F12
    0xE07C, kPauseKey, 0xE070, 0xE06C, 0xE07D, 0xE071, 0xE069, 0xE07A,  // PrintScrn .. Page Down
    0xE075, 0xE06B,    0xE072, 0xE074,                                  // Up, Left, Down, Right
    0x70,   0x69,      0x72,   0x7A,   0x6B,   0x73,   0x74,   0x6C,   0x75, 0x7D,  // Num 0 .. 9
    0x71,   0xE04A,    0x7C,   0x7B,   0x79,                                        // Num . / * - +
};
constexpr int32_t kFirstNamedKey = 144;

// Key codes of a magvane character field up to its end.
KeyText MagvaneKeyCodes(std::span<const int32_t> cells, int first, int count, bool fw200) {
  KeyText text;
  for (int i = first; i < first + count; ++i) {
    const int32_t v = cells[static_cast<size_t>(i)];
    if (v == 0) {
      break;
    }
    if (v < 128) {
      text.push_back({OutputKey::Kind::Character, static_cast<uint32_t>(v)});
      continue;
    }
    const int32_t named = v - kFirstNamedKey;
    if (!fw200 || named < 0 || named >= static_cast<int32_t>(std::size(kNamedKeys))) {
      break;
    }
    text.push_back({OutputKey::Kind::Key, kNamedKeys[named]});
  }
  return text;
}

// Scan codes as keys: E0 joins the next code, F0 makes it a break alone, E1 starts Pause.
KeyText ScanCodeKeys(const std::vector<int32_t> &codes) {
  KeyText text;
  Set2Key prefix = 0;
  bool breakOnly = false;
  for (size_t i = 0; i < codes.size(); ++i) {
    const int32_t v = codes[i];
    if (v == 0xE0) {
      prefix = kExtended;
    } else if (v == 0xF0) {
      breakOnly = true;
    } else if (v == 0xE1) {
      text.push_back({OutputKey::Kind::Key, kPauseKey});
      i += 2;
      prefix = 0;
      breakOnly = false;
    } else {
      text.push_back({breakOnly ? OutputKey::Kind::Break : OutputKey::Kind::Key,
                      static_cast<uint32_t>(prefix | v)});
      prefix = 0;
      breakOnly = false;
    }
  }
  return text;
}

// A magvane scan-code sequence as its window shows it: up to the first 0, FF left out.
KeyText MagvaneScanCodes(std::span<const int32_t> cells, int group) {
  std::vector<int32_t> codes;
  for (int i = 0; i < magvane::kBoxesPerGroup; ++i) {
    const int32_t v = cells[static_cast<size_t>(magvane::ScanGroupStart(group) + i)];
    if (v == 0) {
      break;
    }
    if (v != 0xFF) {
      codes.push_back(v);
    }
  }
  return ScanCodeKeys(codes);
}

ReaderOutput ReadMagvane(std::span<const int32_t> cells, bool fw200) {
  using namespace magvane;
  const Layout layout = fw200 ? kLayout200 : kLayout190;
  const auto cell = [&](int i) { return cells[static_cast<size_t>(i)]; };
  ReaderOutput r;
  r.msrEnabled = (cell(kCellOptions) & 0x04) != 0;
  for (int t = 0; t < kTracks; ++t) {
    r.readsTrack[static_cast<size_t>(t)] = (cell(kCellTracks) & (1 << t)) != 0;
  }
  r.sentinels = (cell(kCellTracks) & 0x08) != 0;
  const int32_t format = cell(kCellOutputFormat);
  r.lrc = (format & 0x08) != 0 && (fw200 || kOutputRules.fw190HasLrc);
  const int32_t way = format & 0x06;
  r.way = way == 0x02   ? OutputWay::MakeOnly
          : way == 0x04 ? OutputWay::BreakOnly
                        : OutputWay::MakeAndBreak;
  r.language = LanguagePositionForCell(cell(kCellLanguage));
  r.delayMs = BcdMs(cell(kCellDelay));
  const bool scanCodes = (format & 0x01) != 0;
  // Fields and scan-code groups in the same order: data pre, data post, then each track's.
  std::array<KeyText, 8> texts;
  for (int f = 0; f < static_cast<int>(texts.size()); ++f) {
    texts[static_cast<size_t>(f)] = scanCodes ? MagvaneScanCodes(cells, f)
                                              : MagvaneKeyCodes(cells, CharFieldStart(f, layout),
                                                                CharFieldCells(f, layout), fw200);
  }
  r.dataPreamble = texts[0];
  r.dataPostamble = texts[1];
  for (size_t t = 0; t < kTracks; ++t) {
    r.trackPreamble[t] = texts[2 + 2 * t];
    r.trackPostamble[t] = texts[3 + 2 * t];
  }
  constexpr int kCellSeparators = 19;
  constexpr int kCellTerminators = 27;
  constexpr int kSeparatorCells = 8;
  r.separator = MagvaneKeyCodes(cells, kCellSeparators, kSeparatorCells, fw200);
  r.terminator = MagvaneKeyCodes(cells, kCellTerminators, kSeparatorCells, fw200);
  return r;
}

ReaderOutput ReadEeprom(std::span<const int32_t> bytes) {
  using namespace eepvane;
  const auto byte = [&](int i) { return bytes[static_cast<size_t>(i)]; };
  const auto yes = [&](int item) {
    const ItemInfo &info = Item(item);
    return (byte(info.byte) & info.setMask) != 0;
  };
  ReaderOutput r;
  r.msrEnabled = yes(60);
  r.sentinels = yes(61);
  r.sendIfAnyTrackOk = yes(74);
  // "TK1", "TK2", "TK3", "TK12", "TK23", "TK123": the heads each type has.
  constexpr int kHeads[] = {0x1, 0x2, 0x4, 0x3, 0x6, 0x7};
  const ItemInfo &type = Item(kReaderTypeItem);
  const int typePosition = DecodedPosition(type, byte(type.byte));
  const int heads = typePosition >= 0 && typePosition < static_cast<int>(std::size(kHeads))
                        ? kHeads[typePosition]
                        : (kOutputRules.unknownReaderTypeReadsAll ? 0x7 : 0);
  for (int t = 0; t < kTracks; ++t) {
    r.readsTrack[static_cast<size_t>(t)] = yes(62 + t) && (heads & (1 << t)) != 0;
  }
  r.lrc = kOutputRules.fw17HasLrc;
  const ItemInfo &country = Item(kCountryItem);
  r.language = std::max(0, DecodedPosition(country, byte(country.byte)));
  r.delayMs = BcdMs(byte(Item(3).byte));
  const bool scanCodes = (byte(kScanCodeModeByte) & kScanCodeModeMask) != 0;
  const auto text = [&](int item) {
    const ItemInfo &info = Item(item);
    const std::vector<int32_t> shown = ShownFieldBytes(
        bytes.subspan(static_cast<size_t>(info.byte), static_cast<size_t>(info.fieldLength)),
        scanCodes);
    if (scanCodes) {
      return ScanCodeKeys(shown);
    }
    KeyText keys;
    for (int32_t v : shown) {
      keys.push_back({OutputKey::Kind::Character, static_cast<uint32_t>(v)});
    }
    return keys;
  };
  r.dataPreamble = text(65);
  r.dataPostamble = text(66);
  for (int t = 0; t < kTracks; ++t) {
    r.trackPreamble[static_cast<size_t>(t)] = text(67 + t);
    r.trackPostamble[static_cast<size_t>(t)] = text(70 + t);
  }
  return r;
}

// Character sets of the tracks: track 1 six bits from blank, tracks 2 and 3 four bits from 0.
struct TrackSet {
  char first;
  int mask;
  size_t maxData;  // characters between the sentinels
};
constexpr TrackSet kTrackSets[] = {{0x20, 0x3F, 76}, {0x30, 0x0F, 37}, {0x30, 0x0F, 104}};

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
    case OutputPart::Tracks:
      break;
  }
  return "";
}

// Types the output's keys and feeds every code to two hosts: one with the reader's own layout
// (what the configuration means) and the host that receives it.
class Typist {
 public:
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
  void Send(const std::string &part, const OutputKey &k) {
    SwipeItem item;
    item.part = part;
    switch (k.kind) {
      case OutputKey::Kind::Character: {
        const std::optional<std::vector<KeyPress>> presses = reader_->Type(k.value);
        if (!presses) {
          std::string latin1(1, static_cast<char>(k.value));
          item.expected = VisibleText(Latin1ToUtf8(latin1));
          item.typeable = false;
          out_.notes.push_back(part + ": the keyboard language has no key for \"" + item.expected +
                               "\"; it is left out.");
          break;
        }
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
        Code(item, static_cast<Set2Key>(k.value), false, true);
        break;
    }
    out_.items.push_back(std::move(item));
  }

  void Code(SwipeItem &item, Set2Key key, bool make, bool always = false) {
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
  for (int t = 0; t < kTracks; ++t) {
    const std::string problem = TrackDataProblem(t, card.tracks[static_cast<size_t>(t)].data);
    if (!problem.empty()) {
      out.notes.push_back(problem);
    }
  }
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
      if (!r.sendIfAnyTrackOk) {
        out.notes.push_back(TrackName(t) +
                            " is unreadable: the reader sends nothing for the swipe.");
        return;
      }
      out.notes.push_back(TrackName(t) +
                          " is unreadable: it is left out (\"Send If Any Track OK\").");
      continue;
    }
    if (track.data.empty() && kOutputRules.blankTrackSendsNothing) {
      continue;
    }
    sent.push_back(t);
  }
  if (sent.empty()) {
    out.notes.push_back("No track the reader reads holds data: nothing is sent.");
    return;
  }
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
          typist.SendCharacters(name, r.sentinels ? start : "");
          break;
        case OutputPart::TrackData:
          typist.SendCharacters(name, data);
          break;
        case OutputPart::EndSentinel:
          typist.SendCharacters(name, r.sentinels ? end : "");
          break;
        case OutputPart::Lrc:
          if (r.lrc && (r.sentinels || kOutputRules.lrcWithoutSentinels)) {
            typist.SendCharacters(name, std::string(1, Lrc(t, start + data + end)));
          }
          break;
        case OutputPart::TrackPostamble:
          typist.Send(name, r.trackPostamble[static_cast<size_t>(t)]);
          break;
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

int SwipePreview::ChangedItems() const {
  return static_cast<int>(
      std::count_if(items.begin(), items.end(), [](const SwipeItem &i) { return i.Changed(); }));
}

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
  if (data.size() > set.maxData) {
    return TrackName(track) + " holds at most " + std::to_string(set.maxData) +
           " characters between its sentinels; this one has " + std::to_string(data.size()) + ".";
  }
  for (char c : data) {
    const int v = static_cast<unsigned char>(c) - set.first;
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
  std::vector<int32_t> bytes(ConfigurationSize(family), 0);
  for (size_t i = 0; i < bytes.size() && i < cells.size(); ++i) {
    bytes[i] = cells[i] & 0xFF;
  }
  const ReaderOutput r = family == ReaderFamily::Fw17
                             ? ReadEeprom(bytes)
                             : ReadMagvane(bytes, family == ReaderFamily::Fw200);
  SwipePreview out;
  out.readerLanguage = ReaderLanguages()[static_cast<size_t>(r.language)].language;
  out.hostLayout = hostLayout;
  out.delayMs = r.delayMs;
  std::string error;
  auto reader = KeyboardLayout::Load(LayoutForLanguage(r.language), &error);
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
  if (kOutputRules.delayBetweenCodes && !out.strokes.empty()) {
    out.durationMs =
        static_cast<long long>(out.delayMs) * static_cast<long long>(out.strokes.size() - 1);
  }
  return out;
}

std::string SwipeReport(const SwipePreview &p) {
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
    out.back() = '\n';
  }
  out += "Key codes: " + std::to_string(p.strokes.size()) + ", output time " +
         std::to_string(p.durationMs) + " ms at " + std::to_string(p.delayMs) + " ms a code\n";
  for (const std::string &n : p.notes) {
    out += "Note: " + n + "\n";
  }
  if (!p.strokes.empty()) {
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
  const std::vector<int32_t> cells(configuration.begin(), configuration.end());
  return PreviewSwipeCells(family, cells, card, hostLayout);
}

}  // namespace vane::settings
