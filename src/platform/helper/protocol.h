#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/port_io.h"

namespace vane::helper {

// The messages between a program and the keyboard-controller helper. A frame is the body's
// length (two bytes, little-endian) and the body: one kind byte and that kind's fields, each
// little-endian. The program sends requests; the helper answers each with exactly one reply,
// in order, and sends the keys of a capture on a channel of their own.
inline constexpr uint16_t kProtocolVersion = 2;
inline constexpr size_t kLengthBytes = 2;
inline constexpr size_t kMaxDevicePath = 200;  // longest keyboard path a request may name
inline constexpr size_t kMaxBody = 1 + 1 + kMaxDevicePath;  // the largest body of any kind
// Most status reads one wait may take: about a second on a real controller, so a request can
// not keep the helper from the rest of its work for long.
inline constexpr uint32_t kMaxStatusReads = 1'000'000;

// What the helper lets a program do with the ports: exactly what the programs do. Bytes go to
// the keyboard (data port); the controller's status and the interrupt mask are read; the mask
// is written only to switch the keyboard's interrupt (bit 1) and back. Nothing else: a command
// byte to the controller could reset the machine or type into another program, a read of the
// data port would take the kernel's scan codes, and another mask bit would silence a device.
inline bool ReadAllowed(uint16_t port) {
  return port == kKbdStatusPort || port == kPicMaskPort;
}
inline bool WriteAllowed(uint16_t port) {
  return port == kKbdDataPort || port == kPicMaskPort;
}
// A write of value to the mask register that holds current: the same mask, or the keyboard's
// interrupt alone switched.
inline bool MaskWriteAllowed(uint8_t current, uint8_t value) {
  return ((current ^ value) & ~kIrq1Mask & 0xFF) == 0;
}

// Longest a capture may stay open: twice the longest any program waits with the keyboard
// grabbed (a block program of a full queue at the running pace, then the block reply's
// time-out: 651 writes x 50 ms + 5 s, about 38 s). A capture left open longer is ended by the
// helper, which gives the keyboard back and says so on the key channel.
inline constexpr uint32_t kCaptureLimitMs = 75'000;

enum class Kind : uint8_t {
  // Requests.
  Hello = 0x01,         // version
  PortRead = 0x02,      // port, untilReady
  PortWrite = 0x03,     // port, value
  OpenKeyboard = 0x04,  // device (empty: the keyboard on the controller)
  CaptureStart = 0x05,  // grab the open keyboard and forward its keys
  CaptureStop = 0x06,   // release it and forward nothing more
  // Replies.
  HelloReply = 0x81,  // version, portAccess
  PortValue = 0x82,   // value, reads
  Done = 0x83,
  Error = 0x84,  // error
  // Capture events.
  Key = 0xC1,           // wParam, lParam: one key as the evdev hook hands it to a hook procedure
  KeyboardLost = 0xC2,  // the keyboard went away during a capture
  CaptureEnded = 0xC3   // the capture ran past kCaptureLimitMs; the keyboard is given back
};

enum class ErrorCode : uint8_t {
  None = 0,
  BadLength = 1,        // the body is shorter or longer than its kind's fields, or empty
  UnknownKind = 2,      // no request of that kind
  PortRefused = 3,      // an operation the programs do not need (see ReadAllowed, WriteAllowed,
                        // MaskWriteAllowed), or a wait on another port than 0x64
  NoPortAccess = 4,     // the helper could not get the ports
  VersionMismatch = 5,  // the program speaks another version
  BadDevice = 6,        // the path names no /dev/input/event* character device
  KeyboardDenied = 7,   // not allowed to open the keyboard
  NoKeyboard = 8,       // no such keyboard, or none open, or it went away
  BadValue = 9,         // a field out of its range (too many status reads, a flag not 0 or 1)
  NotControllerKeyboard = 10,  // the device is no keyboard on the PC keyboard controller
};

struct Message {
  Message() = default;
  // A message of this kind, every field at its default.
  explicit Message(Kind k) : kind(k) {}

  Kind kind = Kind::Done;
  uint16_t version = 0;
  bool portAccess = false;
  uint16_t port = 0;
  // PortRead on the status port: read again while the input buffer is full, at most this many
  // reads in all; 0 or 1 is one read.
  uint32_t untilReady = 0;
  uint8_t value = 0;   // PortWrite, PortValue
  uint32_t reads = 0;  // PortValue: status reads the wait took
  uint32_t wParam = 0;
  uint32_t lParam = 0;
  ErrorCode error = ErrorCode::None;
  std::string device;

  bool operator==(const Message &) const = default;
};

// The frame of a message: length and body.
std::vector<uint8_t> Encode(const Message &message);
// The message in body (a frame without its length). ErrorCode::None when it was taken; otherwise
// why not, and message is untouched. A body whose fields are in range but not meaningful (a port
// that is not allowed) is the receiver's to refuse.
ErrorCode Decode(const uint8_t *body, size_t size, Message &message);

// Splits a byte stream into frame bodies. A frame longer than kMaxBody is reported once and its
// bytes skipped as they come, so the stream stays in step and the frames after it are read.
class FrameReader {
 public:
  enum class Result { NeedMore, Frame, Oversized };

  void Append(const uint8_t *data, size_t size);
  // The next whole frame's body, or Oversized once for a frame too long to take.
  Result Next(std::vector<uint8_t> &body);
  // Bytes held that belong to no whole frame yet.
  size_t Pending() const { return buffer_.size() - start_; }
  // Bytes held in all, those of frames already read included.
  size_t Held() const { return buffer_.size(); }

 private:
  std::vector<uint8_t> buffer_;
  size_t start_ = 0;
  size_t skip_ = 0;  // bytes of an oversized frame still to drop
};

}  // namespace vane::helper
