#pragma once

#include <QObject>
#include <QSet>
#include <functional>
#include <vector>

class QEvent;

namespace vane {

// Holds back an action until no key of the person's keyboard is down. A menu entry chosen with
// the keyboard fires on the key's press; were the action a device read, the key's release would
// reach the read's keyboard hook as one more reply key and spoil the reply.
//
// Only keys from the window system count: the keystrokes a reader types are posted by the
// program itself and may legitimately come without their release (a reader that drops keys).
class KeyReleaseGate : public QObject {
  Q_OBJECT

 public:
  KeyReleaseGate();
  ~KeyReleaseGate() override;

  // Runs action now when no key is down, otherwise from the event loop after the last release.
  void Run(std::function<void()> action);
  bool KeysDown() const { return !down_.isEmpty(); }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void RunWaiting();

  QSet<int> down_;
  std::vector<std::function<void()>> waiting_;
};

}  // namespace vane
