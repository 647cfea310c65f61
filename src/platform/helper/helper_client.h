#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/fd_watcher.h"
#include "platform/helper/protocol.h"
#include "platform/keyboard_hook.h"
#include "platform/port_io.h"

namespace vane::helper {

enum class HelperInstall { None, NotPermitted, Runnable };

// Where an installed program finds its helper: ../libexec/magvane/vane-kbc-helper from the
// program's own folder (an absolute one), never through PATH or from the current folder. path
// is set whenever there is a helper there, also one this user may not run.
HelperInstall FindInstalledHelper(const std::string &programFolder, std::string &path);

// What to say when the helper is there and this user may not run it.
inline constexpr const char *kHelperNotPermitted =
    "only members of the group vane may use the installed helper vane-kbc-helper: join it "
    "(sudo adduser USER vane) and log in again";

// The program's end of a session with the helper: requests and replies on one channel, the
// capture's keys on another.
class HelperLink {
 public:
  // Starts the helper at exactly this path, with no arguments and an empty environment, and
  // greets it. Null, with error set, when it does not start or does not answer in this
  // protocol's version.
  static std::unique_ptr<HelperLink> Start(const std::string &path, std::string &error);
  // Over descriptors already connected to a helper (channel: requests out, replies in; events:
  // keys in). The link owns them; child, when given, is reaped when the link goes.
  HelperLink(int channelFd, int eventFd, pid_t child = -1);
  // Closing the channel ends the helper, which gives back the grab and the ports.
  ~HelperLink();
  HelperLink(const HelperLink &) = delete;
  HelperLink &operator=(const HelperLink &) = delete;

  // Sends request and waits for its reply. False when the helper is gone or answered with a
  // frame that is no reply; the link is dead from then on.
  bool Request(const Message &request, Message &reply);
  // The same for a frame as it is, however malformed (tests of the helper's refusals).
  bool Exchange(const std::vector<uint8_t> &frame, Message &reply);
  // Ends the session now: the helper sees its channel close.
  void Close();
  pid_t Child() const { return child_; }
  // Hello: false, with error set, when the helper speaks another version or is gone.
  bool Greet(std::string &error);
  // Has the helper open the keyboard its capture reads: device, or the one on the controller
  // when empty. False with why set when it does not (NoKeyboard also when the helper is gone).
  bool OpenKeyboard(const std::string &device, ErrorCode &why);
  bool Alive() const { return channelFd_ >= 0; }
  // What the helper said in its greeting.
  bool PortAccess() const { return portAccess_; }

  int EventFd() const { return eventFd_; }
  // Appends the capture events that can be read now; false once the event channel has ended.
  bool ReadEvents(std::vector<Message> &events);

  // Runs before every wait for a reply. Tests serve the helper's side in the same thread with it.
  void SetBeforeWait(std::function<void()> beforeWait) { beforeWait_ = std::move(beforeWait); }

 private:
  int channelFd_;
  int eventFd_;
  pid_t child_;
  bool portAccess_ = false;
  FrameReader replies_;
  FrameReader events_;
  std::function<void()> beforeWait_;
};

// A helper's answer in a sentence, for the one who has to act on it.
std::string DescribeError(ErrorCode error);

// The port library through the helper. Open while the helper has the ports; the helper holds
// them for the whole session, so closing only stops this side from using them.
//
// The controller's status wait is one request: a status read asks the helper to read again
// while the input buffer is full, and a run of status reads with no other port access between
// them is that one wait, its further reads answered with what the wait ended on, so a caller's
// polling loop costs no more requests than one wait.
class HelperPort : public PortIo {
 public:
  // Status reads one wait may take in the helper: as many as the programs' own wait takes.
  static constexpr uint32_t kStatusWaitReads = 300000;

  explicit HelperPort(HelperLink &link) : link_(link) {}
  bool InitializeWinIo() override;
  void ShutdownWinIo() override;
  bool SetPortVal(uint16_t port, uint32_t value, int width) override;
  bool GetPortVal(uint16_t port, uint32_t &value, int width) override;

 private:
  HelperLink &link_;
  bool open_ = false;
  bool waitSpent_ = false;  // the last access was a status wait that ended with the buffer full
  uint32_t lastStatus_ = 0;
};

// The evdev capture in the helper as the program's keyboard hook: installing it has the helper
// grab the keyboard it opened and forward its keys, which reach the hook procedure as the evdev
// hook hands them over; removing it releases the grab. Keys forwarded before an install are no
// reply and are dropped.
class HelperKeyboardHook : public KeyboardHook {
 public:
  // link and watcher must outlive the hook.
  HelperKeyboardHook(HelperLink &link, FdWatcher &watcher) : link_(link), watcher_(watcher) {}
  ~HelperKeyboardHook() override;
  HelperKeyboardHook(const HelperKeyboardHook &) = delete;
  HelperKeyboardHook &operator=(const HelperKeyboardHook &) = delete;

  bool Install(HookProc proc) override;
  void Remove() override;
  bool Installed() const override { return static_cast<bool>(proc_); }
  // The helper holds the grab: nothing is further down the chain.
  int32_t CallNext(int32_t, uint32_t, uint32_t) override { return 0; }

  // Hands the forwarded keys to the hook; the watcher calls it.
  void Pump();
  // The helper could not start a capture, its keyboard went away during one, or it ended one
  // that ran past its bound.
  bool KeyboardLost() const { return keyboardLost_; }

 private:
  void StopWatching();
  void Drain();

  HelperLink &link_;
  FdWatcher &watcher_;
  HookProc proc_;
  bool watching_ = false;
  bool keyboardLost_ = false;
};

}  // namespace vane::helper
