#pragma once

#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPointer>

#include "platform/keyboard_hook.h"

class QKeyEvent;

namespace vane {

// The program's keyboard hook: an application event filter, installed while a hook is, that
// hands every key press and release to the hook procedure once (code 0, wParam the virtual-key
// code, lParam with the set-1 scan code and the release bit) and swallows it when the procedure
// returns nonzero. While a hook is installed no shortcut fires: the shortcut check that precedes
// a key press is claimed for the focus widget, so the press itself reaches the procedure.
class QtKeyboardHook : public QObject, public KeyboardHook {
  Q_OBJECT

 public:
  QtKeyboardHook();
  ~QtKeyboardHook() override;

  bool Install(HookProc proc) override;
  void Remove() override;
  bool Installed() const override { return static_cast<bool>(proc_); }
  int32_t CallNext(int32_t code, uint32_t wParam, uint32_t lParam) override;

  // The hook message a key event stands for.
  static uint32_t WParamFor(const QKeyEvent &event);
  static uint32_t LParamFor(const QKeyEvent &event);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  // One key event travels from the window to the focus widget and up its parents, passing the
  // filter at every step; only its first passage counts.
  bool SeenBefore(QObject *watched, const QKeyEvent &event);

  HookProc proc_;
  struct Last {
    const void *event = nullptr;
    QPointer<QObject> receiver;
    QEvent::Type type = QEvent::None;
    int key = 0;
    quint32 scan = 0;
    quint64 timestamp = 0;
    bool autoRepeat = false;
    bool swallowed = false;
  } last_;
};

// How a simulated keyboard types in a Qt program: each keystroke becomes the key event an X11
// keyboard would deliver for it, posted to the focus widget, else the active window, else the
// first visible top-level window (a simulated device does not depend on the desktop's focus).
// With no window at all the keystroke is lost, as it would be with no program listening.
class QtKeySink : public KeySink {
 public:
  void Type(const KeyStroke &key) override;
  // Keystrokes dropped because no window was there.
  int Dropped() const { return dropped_; }

 private:
  quint64 sequence_ = 0;
  int dropped_ = 0;
};

}  // namespace vane
