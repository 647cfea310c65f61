#pragma once

#include <QCloseEvent>
#include <functional>

namespace vane::magvane {

// A window closes unless mayClose says no (a device operation that still needs it is running);
// onClosed then learns that it has gone.
inline void HandleClose(QCloseEvent *event, const std::function<bool()> &mayClose,
                        const std::function<void()> &onClosed = {}) {
  if (mayClose && !mayClose()) {
    event->ignore();
    return;
  }
  event->accept();
  if (onClosed) {
    onClosed();
  }
}

}  // namespace vane::magvane
