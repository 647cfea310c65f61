#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace vane {

// A pause of ms milliseconds that keeps the message loop turning. Measured on the 32-bit tick
// count; when the count goes backwards the start is taken anew, and differences are modulo 2^32,
// so a pause across the wrap lasts its full length. With ms = 0 the loop turns exactly once.
void DelayMs(Clock &clock, int32_t ms);

}  // namespace vane
