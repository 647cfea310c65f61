/*
 * Turns helper messages into length-prefixed frames and back, and cuts a byte stream into frame
 * bodies. Encode writes the kind byte and that kind's fields through Writer, whose Frame puts the
 * two-byte body length in front. Decode reads a body through Reader only after FieldBytes has
 * given the kind's fixed field size and the body has matched it, then range-checks the fields.
 * FrameReader takes bytes through Append in any chunking, and Next returns one whole body at a
 * time, skipping a frame longer than kMaxBody even when its bytes arrive over several Appends.
 */
#include "platform/helper/protocol.h"

namespace vane::helper {

namespace {

// Builds one body; each multi-byte value goes least significant byte first, so U16(0x0164) appends
// 0x64 then 0x01, and U32 is two such halves, low half first.
class Writer {
 public:
  void U8(uint8_t v) { body_.push_back(v); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v & 0xFF));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v & 0xFFFF));
    U16(static_cast<uint16_t>(v >> 16));
  }
  void Bytes(const std::string &s) { body_.insert(body_.end(), s.begin(), s.end()); }
  // Every body Encode builds is at most kMaxBody (1 + 1 + 200 = 202 bytes, an OpenKeyboard with
  // the longest path), so its size fits the two length bytes.
  std::vector<uint8_t> Frame() const {
    std::vector<uint8_t> frame;
    frame.reserve(kLengthBytes + body_.size());
    frame.push_back(static_cast<uint8_t>(body_.size() & 0xFF));
    frame.push_back(static_cast<uint8_t>(body_.size() >> 8));
    frame.insert(frame.end(), body_.begin(), body_.end());
    return frame;
  }

 private:
  std::vector<uint8_t> body_;
};

// Reads without bounds checks of its own: each caller must first make sure Left() covers what it
// reads, as Decode does with the field sizes and the OpenKeyboard length byte.
class Reader {
 public:
  Reader(const uint8_t *data, size_t size) : data_(data), size_(size) {}
  size_t Left() const { return size_ - at_; }
  uint8_t U8() { return data_[at_++]; }
  uint16_t U16() {
    const uint16_t lo = U8();
    return static_cast<uint16_t>(lo | (U8() << 8));
  }
  uint32_t U32() {
    const uint32_t lo = U16();
    return lo | (static_cast<uint32_t>(U16()) << 16);
  }
  std::string Bytes(size_t n) {
    std::string s(reinterpret_cast<const char *>(data_ + at_), n);
    at_ += n;
    return s;
  }

 private:
  const uint8_t *data_;
  size_t size_;
  size_t at_ = 0;
};

// Bytes after the kind byte; -1 for the one kind whose length varies.
int FieldBytes(Kind kind, bool &known) {
  known = true;
  switch (kind) {
    case Kind::Hello:
      return 2;
    case Kind::PortRead:
      return 6;
    case Kind::PortWrite:
      return 3;
    case Kind::OpenKeyboard:
      return -1;
    case Kind::CaptureStart:
    case Kind::CaptureStop:
    case Kind::Done:
    case Kind::KeyboardLost:
    case Kind::CaptureEnded:
      return 0;
    case Kind::HelloReply:
      return 3;
    case Kind::PortValue:
      return 5;
    case Kind::Error:
      return 1;
    case Kind::Key:
      return 8;
  }
  known = false;
  return 0;
}

}  // namespace

// Only the kind's own fields are written; portAccess goes out as 0 or 1, and PortWrite and
// PortValue carry value as one byte.
std::vector<uint8_t> Encode(const Message &m) {
  Writer w;
  w.U8(static_cast<uint8_t>(m.kind));
  switch (m.kind) {
    case Kind::Hello:
      w.U16(m.version);
      break;
    case Kind::PortRead:
      w.U16(m.port);
      w.U32(m.untilReady);
      break;
    case Kind::PortWrite:
      w.U16(m.port);
      w.U8(m.value);
      break;
    case Kind::OpenKeyboard: {
      // A longer path is cut so that the frame stays one the other side takes; it then names
      // no device and is refused there.
      const std::string path = m.device.substr(0, kMaxDevicePath);
      // The cast cannot lose bits: path is at most kMaxDevicePath (200) bytes.
      w.U8(static_cast<uint8_t>(path.size()));
      w.Bytes(path);
      break;
    }
    case Kind::HelloReply:
      w.U16(m.version);
      w.U8(m.portAccess ? 1 : 0);
      break;
    case Kind::PortValue:
      w.U8(m.value);
      w.U32(m.reads);
      break;
    case Kind::Error:
      w.U8(static_cast<uint8_t>(m.error));
      break;
    case Kind::Key:
      w.U32(m.wParam);
      w.U32(m.lParam);
      break;
    case Kind::CaptureStart:
    case Kind::CaptureStop:
    case Kind::Done:
    case Kind::KeyboardLost:
    case Kind::CaptureEnded:
      break;
  }
  return w.Frame();
}

ErrorCode Decode(const uint8_t *body, size_t size, Message &message) {
  // An empty body has no kind byte to read, and nothing longer than kMaxBody is a valid body of
  // any kind.
  if (size == 0 || size > kMaxBody) {
    return ErrorCode::BadLength;
  }
  Reader r(body, size);
  const Kind kind = static_cast<Kind>(r.U8());
  bool known = false;
  const int fields = FieldBytes(kind, known);
  if (!known) {
    return ErrorCode::UnknownKind;
  }
  // Fixed-size kinds must match exactly: a PortRead body is 7 bytes, the kind, 2 of port and 4 of
  // untilReady. OpenKeyboard (-1) is checked in its own case.
  if (fields >= 0 && r.Left() != static_cast<size_t>(fields)) {
    return ErrorCode::BadLength;
  }
  // Fields go into a local message so that on any refusal below the caller's message is left as it
  // was.
  Message m(kind);
  switch (kind) {
    case Kind::Hello:
      m.version = r.U16();
      break;
    case Kind::PortRead:
      m.port = r.U16();
      m.untilReady = r.U32();
      if (m.untilReady > kMaxStatusReads) {
        return ErrorCode::BadValue;
      }
      break;
    case Kind::PortWrite:
      m.port = r.U16();
      m.value = r.U8();
      break;
    case Kind::OpenKeyboard: {
      if (r.Left() < 1) {
        return ErrorCode::BadLength;
      }
      const size_t length = r.U8();
      // The length byte must account for every remaining byte: kind 0x04, length 3 and exactly 3
      // path bytes; more, fewer, or a length above 200 is BadLength.
      if (length > kMaxDevicePath || r.Left() != length) {
        return ErrorCode::BadLength;
      }
      m.device = r.Bytes(length);
      if (m.device.find('\0') != std::string::npos) {
        return ErrorCode::BadDevice;
      }
      break;
    }
    case Kind::HelloReply: {
      m.version = r.U16();
      const uint8_t flag = r.U8();
      if (flag > 1) {
        return ErrorCode::BadValue;
      }
      m.portAccess = flag == 1;
      break;
    }
    case Kind::PortValue:
      m.value = r.U8();
      m.reads = r.U32();
      break;
    case Kind::Error:
      m.error = static_cast<ErrorCode>(r.U8());
      // Only the codes 1 to 10 can be carried; 0 (None) or anything past NotControllerKeyboard is
      // BadValue.
      if (m.error == ErrorCode::None || m.error > ErrorCode::NotControllerKeyboard) {
        return ErrorCode::BadValue;
      }
      break;
    case Kind::Key:
      m.wParam = r.U32();
      m.lParam = r.U32();
      break;
    case Kind::CaptureStart:
    case Kind::CaptureStop:
    case Kind::Done:
    case Kind::KeyboardLost:
    case Kind::CaptureEnded:
      break;
  }
  message = std::move(m);
  return ErrorCode::None;
}

// Bytes still owed to an oversized frame are dropped first: with skip_ at 100, a 30-byte chunk is
// dropped whole and skip_ becomes 70.
void FrameReader::Append(const uint8_t *data, size_t size) {
  if (skip_ > 0) {
    const size_t dropped = size < skip_ ? size : skip_;
    skip_ -= dropped;
    data += dropped;
    size -= dropped;
  }
  // The frames read so far go before new bytes come: a stream whose chunks each end inside a
  // frame never empties the buffer, and it would otherwise keep every byte ever sent.
  if (start_ > 0) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
  }
  buffer_.insert(buffer_.end(), data, data + size);
}

// The two length bytes are read little-endian from start_: 05 00 needs 5 body bytes after them
// before a Frame is returned.
FrameReader::Result FrameReader::Next(std::vector<uint8_t> &body) {
  if (Pending() < kLengthBytes) {
    return Result::NeedMore;
  }
  const size_t length = buffer_[start_] | (static_cast<size_t>(buffer_[start_ + 1]) << 8);
  // The length and whatever body bytes are already held are consumed now, and the rest goes into
  // skip_ for Append to drop. For a length of 300 with 50 body bytes held, start_ moves past those
  // 50 and skip_ becomes 250.
  if (length > kMaxBody) {
    start_ += kLengthBytes;
    const size_t held = Pending() < length ? Pending() : length;
    start_ += held;
    skip_ = length - held;
    return Result::Oversized;
  }
  if (Pending() < kLengthBytes + length) {
    return Result::NeedMore;
  }
  const auto first = buffer_.begin() + static_cast<std::ptrdiff_t>(start_ + kLengthBytes);
  body.assign(first, first + static_cast<std::ptrdiff_t>(length));
  start_ += kLengthBytes + length;
  // Once every held byte is consumed the buffer is emptied, so it does not grow across frames.
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  return Result::Frame;
}

}  // namespace vane::helper
