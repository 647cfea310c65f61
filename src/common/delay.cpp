/*
 * Waits by handing the clock the time still left and re-reading the tick count until the pause is
 * done.
 */
#include "common/delay.h"

namespace vane {

void DelayMs(Clock &clock, int32_t ms) {
  uint32_t start = clock.TickCount();
  uint32_t waited = 0;
  do {
    // A non-positive ms, or a wait that already went past ms, gives left = 0.
    uint32_t left =
        ms > 0 && static_cast<uint32_t>(ms) > waited ? static_cast<uint32_t>(ms) - waited : 0;
    clock.Turn(left);
    uint32_t now = clock.TickCount();
    if (static_cast<int32_t>(now - start) < 0) {
      start = now;
    }
    waited = clock.TickCount() - start;
  } while (static_cast<int64_t>(waited) < ms);
}

}  // namespace vane
