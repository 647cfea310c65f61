// The helper's requests as a byte stream from anyone who may start it: cut into frames in any
// chunks, every frame is taken or refused without reading past it, and a message that is taken
// encodes back to exactly the body it came from, so what the helper acts on is what was sent.
#include <algorithm>

#include "fuzz_support.h"
#include "platform/helper/protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  using namespace vane::helper;
  if (size == 0) {
    return 0;
  }
  // The first byte chooses the chunk size, so frames are split at every place.
  const size_t chunk = 1 + data[0] % 64;
  ++data;
  --size;
  FrameReader reader;
  std::vector<uint8_t> body;
  size_t appended = 0;
  for (size_t at = 0; at < size; at += chunk) {
    const size_t n = size - at < chunk ? size - at : chunk;
    reader.Append(data + at, n);
    appended += n;
    FUZZ_CHECK(reader.Pending() <= appended);
    for (;;) {
      const FrameReader::Result r = reader.Next(body);
      if (r == FrameReader::Result::NeedMore) {
        break;
      }
      if (r == FrameReader::Result::Oversized) {
        continue;
      }
      FUZZ_CHECK(body.size() <= kMaxBody);
      Message m;
      if (Decode(body.data(), body.size(), m) != ErrorCode::None) {
        continue;
      }
      FUZZ_CHECK(m.untilReady <= kMaxStatusReads);
      FUZZ_CHECK(m.device.size() <= kMaxDevicePath);
      const std::vector<uint8_t> again = Encode(m);
      FUZZ_CHECK(again.size() == kLengthBytes + body.size());
      FUZZ_CHECK(std::equal(body.begin(), body.end(), again.begin() + kLengthBytes));
    }
  }
  return 0;
}
