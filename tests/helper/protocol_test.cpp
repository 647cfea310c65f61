/*
 * Checks the helper protocol's framing. Encode puts a two-byte body length, low byte first, in
 * front of each body. Decode parses a body whose first byte is the kind into a Message and returns
 * an ErrorCode. FrameReader cuts an arriving byte stream back into bodies. The round-trip cases
 * cover every kind with boundary values, and the refused bodies must leave the target message
 * untouched. The FrameReader tests feed the stream in awkward chunks and check that the buffer
 * stays bounded and that an oversized frame is skipped without losing step.
 */
#include "platform/helper/protocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace vane::helper {
namespace {

// The name becomes the test's suffix through the naming lambda passed to the instantiation.
struct RoundTrip {
  const char *name;
  Message message;
};

class EveryKind : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(EveryKind, ComesBackAsItWent) {
  const std::vector<uint8_t> frame = Encode(GetParam().message);
  ASSERT_GE(frame.size(), kLengthBytes + 1);
  ASSERT_EQ(frame[0] | (frame[1] << 8), static_cast<int>(frame.size() - kLengthBytes));
  Message decoded;
  // Decode must reset fields the body does not carry; otherwise this stale path would make the
  // decoded message differ from one sent with no path.
  decoded.device = "left over";
  ASSERT_EQ(Decode(frame.data() + kLengthBytes, frame.size() - kLengthBytes, decoded),
            ErrorCode::None);
  EXPECT_EQ(decoded, GetParam().message);
}

// Lets each case build and fill its message in one expression inside the Values list.
Message Filled(Kind kind, std::function<void(Message &)> fill) {
  Message m(kind);
  fill(m);
  return m;
}

INSTANTIATE_TEST_SUITE_P(
    Messages, EveryKind,
    ::testing::Values(
        RoundTrip{"Hello", Filled(Kind::Hello, [](Message &m) { m.version = 0xBEEF; })},
        RoundTrip{"PortRead", Filled(Kind::PortRead,
                                     [](Message &m) {
                                       m.port = 0x0164;
                                       // The largest wait Decode accepts; WaitLongerThanAllowed
                                       // below carries a larger one and is refused.
                                       m.untilReady = kMaxStatusReads;
                                     })},
        RoundTrip{"PortWrite", Filled(Kind::PortWrite,
                                      [](Message &m) {
                                        m.port = 0xFF60;
                                        m.value = 0xA5;
                                      })},
        RoundTrip{"OpenKeyboardByPath",
                  Filled(Kind::OpenKeyboard,
                         [](Message &m) { m.device = "/dev/input/by-path/platform-kbd"; })},
        RoundTrip{"OpenKeyboardOnTheController", Message(Kind::OpenKeyboard)},
        RoundTrip{"OpenKeyboardLongestPath",
                  Filled(Kind::OpenKeyboard,
                         [](Message &m) { m.device = std::string(kMaxDevicePath, 'x'); })},
        RoundTrip{"CaptureStart", Message(Kind::CaptureStart)},
        RoundTrip{"CaptureStop", Message(Kind::CaptureStop)},
        RoundTrip{"HelloReplyWithPorts", Filled(Kind::HelloReply,
                                                [](Message &m) {
                                                  m.version = kProtocolVersion;
                                                  m.portAccess = true;
                                                })},
        RoundTrip{"HelloReplyWithoutPorts",
                  Filled(Kind::HelloReply, [](Message &m) { m.version = 7; })},
        RoundTrip{"PortValue", Filled(Kind::PortValue,
                                      [](Message &m) {
                                        m.value = 0xFE;
                                        m.reads = 0x01020304;
                                      })},
        RoundTrip{"Done", Message(Kind::Done)},
        RoundTrip{"Error", Filled(Kind::Error, [](Message &m) { m.error = ErrorCode::BadValue; })},
        RoundTrip{
            "ErrorOfTheLastCode",
            Filled(Kind::Error, [](Message &m) { m.error = ErrorCode::NotControllerKeyboard; })},
        RoundTrip{"Key", Filled(Kind::Key,
                                [](Message &m) {
                                  m.wParam = 0x75;
                                  // An lParam with its top bits set checks that all 32 bits
                                  // survive the round trip.
                                  m.lParam = 0xC1400001;
                                })},
        RoundTrip{"KeyboardLost", Message(Kind::KeyboardLost)},
        RoundTrip{"CaptureEnded", Message(Kind::CaptureEnded)}),
    [](const auto &info) { return std::string(info.param.name); });

struct BadBody {
  const char *name;
  std::vector<uint8_t> body;
  ErrorCode expected;
};

class RefusedBody : public ::testing::TestWithParam<BadBody> {};

// The target already holds a path, so an unchanged message after a refusal shows that Decode wrote
// no field before finding the fault.
TEST_P(RefusedBody, IsRefusedAndLeavesTheMessageAlone) {
  Message m = Message(Kind::CaptureStop);
  m.device = "kept";
  const Message before = m;
  EXPECT_EQ(Decode(GetParam().body.data(), GetParam().body.size(), m), GetParam().expected);
  EXPECT_EQ(m, before);
}

// A write body is the kind, a two-byte port and a one-byte value, and any other length is
// BadLength. A read adds a four-byte count of status reads, refused as BadValue above the limit. A
// path is one length byte and then exactly that many non-NUL bytes. A hello reply's flag must be 0
// or 1, and an error reply must carry a known code other than none.
INSTANTIATE_TEST_SUITE_P(
    Bodies, RefusedBody,
    ::testing::Values(
        BadBody{"Empty", {}, ErrorCode::BadLength},
        BadBody{"UnknownKind", {0x7E}, ErrorCode::UnknownKind},
        BadBody{"TruncatedWrite", {0x03, 0x60, 0x00}, ErrorCode::BadLength},
        BadBody{"WriteWithAByteTooMany", {0x03, 0x60, 0x00, 0xAA, 0x00}, ErrorCode::BadLength},
        BadBody{"TruncatedRead", {0x02, 0x64, 0x00, 0x10}, ErrorCode::BadLength},
        BadBody{"CaptureStartWithFields", {0x05, 0x00}, ErrorCode::BadLength},
        BadBody{"WaitLongerThanAllowed",
                {0x02, 0x64, 0x00, 0x41, 0x42, 0x0F, 0x00},
                ErrorCode::BadValue},
        BadBody{"PathWithoutItsLength", {0x04}, ErrorCode::BadLength},
        BadBody{"PathShorterThanSaid", {0x04, 0x03, 'a', 'b'}, ErrorCode::BadLength},
        BadBody{"PathLongerThanSaid", {0x04, 0x01, 'a', 'b'}, ErrorCode::BadLength},
        BadBody{"PathWithANul", {0x04, 0x03, 'a', 0x00, 'b'}, ErrorCode::BadDevice},
        BadBody{"PortAccessFlagNotABoolean", {0x81, 0x01, 0x00, 0x02}, ErrorCode::BadValue},
        BadBody{"ErrorWithoutAnError", {0x84, 0x00}, ErrorCode::BadValue},
        BadBody{"ErrorOfNoKnownCode", {0x84, 0x40}, ErrorCode::BadValue}),
    [](const auto &info) { return std::string(info.param.name); });

// A body one byte past kMaxBody is refused on its length before its fields are read.
TEST(Decode, RefusesABodyLongerThanAnyMessage) {
  std::vector<uint8_t> body(kMaxBody + 1, 0);
  body[0] = static_cast<uint8_t>(Kind::OpenKeyboard);
  Message m;
  EXPECT_EQ(Decode(body.data(), body.size(), m), ErrorCode::BadLength);
}

// Concatenates encoded frames into one stream, as they would arrive on the socket.
std::vector<uint8_t> Frames(const std::vector<Message> &messages) {
  std::vector<uint8_t> all;
  for (const Message &m : messages) {
    const std::vector<uint8_t> f = Encode(m);
    all.insert(all.end(), f.begin(), f.end());
  }
  return all;
}

// Takes every complete frame the reader holds. NeedMore ends the loop, an oversized frame is
// counted and passed over, and every other body must decode.
std::vector<Kind> Drain(FrameReader &reader, int &oversized) {
  std::vector<Kind> kinds;
  std::vector<uint8_t> body;
  for (;;) {
    const FrameReader::Result r = reader.Next(body);
    if (r == FrameReader::Result::NeedMore) {
      return kinds;
    }
    if (r == FrameReader::Result::Oversized) {
      ++oversized;
      continue;
    }
    Message m;
    EXPECT_EQ(Decode(body.data(), body.size(), m), ErrorCode::None);
    kinds.push_back(m.kind);
  }
}

// Fed one byte at a time, each frame comes out once, when its last byte arrives, and nothing is
// left pending afterwards.
TEST(FrameReader, FramesCutAnywhereComeOutWhole) {
  const std::vector<uint8_t> stream =
      Frames({Message(Kind::CaptureStart),
              Filled(Kind::OpenKeyboard, [](Message &m) { m.device = "/dev/input/event3"; }),
              Message(Kind::Done)});
  FrameReader reader;
  int oversized = 0;
  std::vector<Kind> kinds;
  for (uint8_t byte : stream) {
    reader.Append(&byte, 1);
    const auto got = Drain(reader, oversized);
    kinds.insert(kinds.end(), got.begin(), got.end());
  }
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::CaptureStart, Kind::OpenKeyboard, Kind::Done}));
  EXPECT_EQ(oversized, 0);
  EXPECT_EQ(reader.Pending(), 0u);
}

TEST(FrameReader, AStreamWhoseChunksEachEndInsideAFrameHoldsNoMoreThanAFrameAndAChunk) {
  // Writes of a frame and a half each: no chunk ends where a frame does.
  const std::vector<uint8_t> frame =
      Encode(Filled(Kind::OpenKeyboard, [](Message &m) { m.device = "/dev/input/event3"; }));
  std::vector<uint8_t> stream;
  for (int i = 0; i < 20000; ++i) {
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  // A frame and a half per chunk: for a 20-byte frame, a chunk is 30 bytes, so 10000 chunks carry
  // 15000 frames, fewer than the 20000 in the stream.
  const size_t chunk = frame.size() + frame.size() / 2;
  FrameReader reader;
  int oversized = 0;
  size_t frames = 0;
  size_t mostHeld = 0;
  const size_t chunks = 10000;
  for (size_t i = 0; i < chunks; ++i) {
    reader.Append(stream.data() + i * chunk, chunk);
    frames += Drain(reader, oversized).size();
    mostHeld = std::max(mostHeld, reader.Held());
  }
  EXPECT_EQ(frames, chunks * chunk / frame.size());
  // A full frame plus one chunk bounds what the reader holds, so bytes already handed out are
  // dropped rather than piling up over 10000 appends.
  EXPECT_LE(mostHeld, kLengthBytes + kMaxBody + chunk);
}

TEST(FrameReader, AnOversizedFrameIsReportedOnceAndTheStreamStaysInStep) {
  const size_t length = 3000;
  // A length prefix of 3000, followed by that many bytes of the Hello kind; were the reader to
  // lose its place inside them, it would report Hello frames.
  std::vector<uint8_t> stream = {static_cast<uint8_t>(length & 0xFF),
                                 static_cast<uint8_t>(length >> 8)};
  stream.resize(stream.size() + length, static_cast<uint8_t>(Kind::Hello));
  const std::vector<uint8_t> after = Frames({Message(Kind::CaptureStop)});
  stream.insert(stream.end(), after.begin(), after.end());

  FrameReader reader;
  int oversized = 0;
  std::vector<Kind> kinds;
  // In chunks that split the oversized frame and end inside the frame after it.
  for (size_t at = 0; at < stream.size(); at += 700) {
    const size_t n = std::min<size_t>(700, stream.size() - at);
    reader.Append(stream.data() + at, n);
    const auto got = Drain(reader, oversized);
    kinds.insert(kinds.end(), got.begin(), got.end());
  }
  EXPECT_EQ(oversized, 1);
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::CaptureStop}));
}

}  // namespace
}  // namespace vane::helper
