#include "platform/qt/qt_keyboard_hook.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "platform/qt/key_map.h"

namespace vane {

QtKeyboardHook::QtKeyboardHook() = default;

QtKeyboardHook::~QtKeyboardHook() {
  Remove();
}

bool QtKeyboardHook::Install(HookProc proc) {
  if (proc_ || !proc) {
    return false;
  }
  proc_ = std::move(proc);
  last_ = Last{};
  if (QCoreApplication *app = QCoreApplication::instance()) {
    app->installEventFilter(this);
  }
  return true;
}

void QtKeyboardHook::Remove() {
  if (QCoreApplication *app = QCoreApplication::instance()) {
    app->removeEventFilter(this);
  }
  proc_ = nullptr;
}

int32_t QtKeyboardHook::CallNext(int32_t, uint32_t, uint32_t) {
  return 0;
}

uint32_t QtKeyboardHook::WParamFor(const QKeyEvent &event) {
  return VirtualKeyFromQt(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
}

uint32_t QtKeyboardHook::LParamFor(const QKeyEvent &event) {
  const quint32 native = event.nativeScanCode();
  const uint8_t scan =
      native >= kX11KeycodeOffset ? static_cast<uint8_t>((native - kX11KeycodeOffset) & 0xFF) : 0;
  const bool release = event.type() == QEvent::KeyRelease;
  uint32_t l = MakeKeyLParam(scan, release);
  if (!release && event.isAutoRepeat()) {
    l |= kKeyPrevDownBit;
  }
  return l;
}

bool QtKeyboardHook::SeenBefore(QObject *watched, const QKeyEvent &event) {
  // Each step of the delivery hands the same event object to a new receiver; a new event at a
  // reused address differs in its fields or comes to the receiver it came to before.
  const bool same = last_.event == &event && last_.receiver && last_.receiver != watched &&
                    last_.type == event.type() && last_.key == event.key() &&
                    last_.scan == event.nativeScanCode() && last_.timestamp == event.timestamp() &&
                    last_.autoRepeat == event.isAutoRepeat();
  if (same) {
    last_.receiver = watched;
  }
  return same;
}

bool QtKeyboardHook::eventFilter(QObject *watched, QEvent *event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::ShortcutOverride) {
    if (!proc_) {
      return false;
    }
    // Claiming the override keeps every shortcut away and lets the key press itself come
    // through, where the procedure sees it exactly once.
    event->accept();
    return true;
  }
  if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !proc_) {
    return false;
  }
  auto *key = static_cast<QKeyEvent *>(event);
  if (SeenBefore(watched, *key)) {
    return last_.swallowed;
  }
  last_.event = key;
  last_.receiver = watched;
  last_.type = type;
  last_.key = key->key();
  last_.scan = key->nativeScanCode();
  last_.timestamp = key->timestamp();
  last_.autoRepeat = key->isAutoRepeat();
  last_.swallowed = false;
  // The procedure may remove the hook while it runs.
  HookProc proc = proc_;
  const int32_t result = proc(kHookAction, WParamFor(*key), LParamFor(*key));
  last_.swallowed = result != 0;
  if (last_.swallowed) {
    event->accept();
  }
  return last_.swallowed;
}

void QtKeySink::Type(const KeyStroke &stroke) {
  QWidget *target = QApplication::focusWidget();
  if (target == nullptr) {
    target = QApplication::activeWindow();
  }
  if (target == nullptr) {
    for (QWidget *w : QApplication::topLevelWidgets()) {
      if (w->isVisible()) {
        target = w;
        break;
      }
    }
  }
  if (target == nullptr) {
    ++dropped_;
    return;
  }
  const QtKeyDescription d = QtKeyFromVirtualKey(stroke.virtualKey, stroke.scanCode);
  const Qt::KeyboardModifiers mods = d.keypad ? Qt::KeypadModifier : Qt::NoModifier;
  const QString text = d.text != 0 ? QString(QLatin1Char(d.text)) : QString();
  auto *event = new QKeyEvent(stroke.release ? QEvent::KeyRelease : QEvent::KeyPress,
                              d.key != 0 ? d.key : Qt::Key_unknown, mods,
                              stroke.scanCode + kX11KeycodeOffset, d.keysym, 0, text);
  // Our own running count: two equal keystrokes never look like one event to the hook.
  event->setTimestamp(++sequence_);
  QCoreApplication::postEvent(target, event);
}

}  // namespace vane
