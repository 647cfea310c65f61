/*
 * Runs a separate helper process for keyboard-controller port access and keyboard capture, and
 * speaks its framed protocol. HelperLink::Start forks and execs the helper with one socket on
 * descriptors 0 and 1 for requests and replies and a pipe on descriptor 3 for key events, then
 * greets it with the protocol version. Each Request sends one frame and waits for one reply frame;
 * any send, decode or timeout failure closes the channel, so every later request fails at once.
 * HelperPort turns port reads and writes into requests, and HelperKeyboardHook starts and stops a
 * capture and hands the events read from the pipe to the hook procedure through the FdWatcher.
 */
#include "platform/helper/helper_client.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace vane::helper {

namespace fs = std::filesystem;

namespace {

// Longest a reply may take: the longest status wait on a real controller with room to spare. A
// helper that says nothing for longer is taken for hung.
constexpr int kReplyTimeoutMs = 10000;

// The helper's descriptors: requests and replies, and the capture's keys.
constexpr int kHelperChannelIn = 0;
constexpr int kHelperChannelOut = 1;
constexpr int kHelperEvents = 3;

// Loops because send may take only part of the frame; a zero return or any error other than EINTR
// gives false.
bool SendAll(int fd, const std::vector<uint8_t> &frame) {
  size_t done = 0;
  while (done < frame.size()) {
    // MSG_NOSIGNAL: a helper that went away must not take the program with it.
    ssize_t n = send(fd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
    // Falls back to write so that a descriptor that is not a socket can carry frames too.
    if (n < 0 && errno == ENOTSOCK) {
      n = write(fd, frame.data() + done, frame.size() - done);
    }
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return false;
    }
  }
  return true;
}

// Only these four kinds can end a wait; any other kind on the channel counts as being out of step.
bool IsReply(Kind kind) {
  return kind == Kind::HelloReply || kind == Kind::PortValue || kind == Kind::Done ||
         kind == Kind::Error;
}

}  // namespace

// The helper sits beside the program folder: /opt/vane/bin gives
// /opt/vane/libexec/magvane/vane-kbc-helper. A relative folder gives None; path is set only when
// the file exists, and NotPermitted means this user may not execute it.
HelperInstall FindInstalledHelper(const std::string &programFolder, std::string &path) {
  const fs::path folder(programFolder);
  if (!folder.is_absolute()) {
    return HelperInstall::None;
  }
  const fs::path helper =
      (folder / ".." / "libexec" / "magvane" / "vane-kbc-helper").lexically_normal();
  std::error_code ec;
  if (!fs::is_regular_file(helper, ec)) {
    return HelperInstall::None;
  }
  path = helper.string();
  return access(helper.c_str(), X_OK) == 0 ? HelperInstall::Runnable : HelperInstall::NotPermitted;
}

std::string DescribeError(ErrorCode error) {
  switch (error) {
    case ErrorCode::None:
      return "no error";
    case ErrorCode::BadLength:
      return "the helper refused a request of the wrong length";
    case ErrorCode::UnknownKind:
      return "the helper does not know the request";
    case ErrorCode::PortRefused:
      return "the helper refused a port access the programs do not make";
    case ErrorCode::NoPortAccess:
      return "the helper has no access to the ports (are its capabilities set? see "
             "\"Hardware access\" in the README)";
    case ErrorCode::VersionMismatch:
      return "the helper is of another version than the program";
    case ErrorCode::BadDevice:
      return "the keyboard must be a /dev/input/event* device";
    case ErrorCode::KeyboardDenied:
      return "the helper may not open the keyboard";
    case ErrorCode::NoKeyboard:
      return "no such keyboard, or it went away";
    case ErrorCode::BadValue:
      return "the helper refused a value out of range";
    case ErrorCode::NotControllerKeyboard:
      return "the helper opens only the keyboard on the PC keyboard controller (bus i8042), where "
             "the reader is; that device is another keyboard";
  }
  // Reached only by a value outside the enumerators, such as one decoded from a newer helper.
  return "the helper answered with an unknown error";
}

std::unique_ptr<HelperLink> HelperLink::Start(const std::string &path, std::string &error) {
  int channel[2];
  int events[2];
  // One socket carries both directions; the child keeps channel[1] and the parent keeps
  // channel[0].
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0) {
    error = "can't start the helper: no socket";
    return nullptr;
  }
  if (pipe2(events, O_CLOEXEC) != 0) {
    close(channel[0]);
    close(channel[1]);
    error = "can't start the helper: no pipe";
    return nullptr;
  }
  // Everything the child needs is ready before the fork: between fork and exec only
  // async-signal-safe calls may run in a program with threads.
  char *const argv[] = {const_cast<char *>(path.c_str()), nullptr};
  // The helper runs with an empty environment.
  char *const envp[] = {nullptr};
  const pid_t pid = fork();
  if (pid == 0) {
    // Out of the way of the numbers they go to first, then onto them (dup2 clears close-on-exec).
    const int in = fcntl(channel[1], F_DUPFD_CLOEXEC, 10);
    const int ev = fcntl(events[1], F_DUPFD_CLOEXEC, 10);
    // Both request and reply descriptors are the same socket. Exit code 127 on any failure means
    // the helper never answers, which Greet reports.
    if (in < 0 || ev < 0 || dup2(in, kHelperChannelIn) < 0 || dup2(in, kHelperChannelOut) < 0 ||
        dup2(ev, kHelperEvents) < 0) {
      _exit(127);
    }
    execve(path.c_str(), argv, envp);
    _exit(127);
  }
  // The parent closes the child's ends so that its reads see end of file once the helper is gone.
  close(channel[1]);
  close(events[1]);
  if (pid < 0) {
    close(channel[0]);
    close(events[0]);
    error = "can't start the helper " + path;
    return nullptr;
  }
  auto link = std::make_unique<HelperLink>(channel[0], events[0], pid);
  // A failed greeting destroys the link, which closes its descriptors and waits for the child.
  if (!link->Greet(error)) {
    return nullptr;
  }
  return link;
}

HelperLink::HelperLink(int channelFd, int eventFd, pid_t child)
    : channelFd_(channelFd), eventFd_(eventFd), child_(child) {
  if (eventFd_ >= 0) {
    // Non-blocking so that ReadEvents stops on EAGAIN once the pipe is empty.
    fcntl(eventFd_, F_SETFL, fcntl(eventFd_, F_GETFL) | O_NONBLOCK);
  }
}

HelperLink::~HelperLink() {
  Close();
  if (eventFd_ >= 0) {
    close(eventFd_);
  }
  if (child_ > 0) {
    // Closes the channel before waiting; the wait is retried when a signal interrupts it.
    while (waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
}

void HelperLink::Close() {
  if (channelFd_ >= 0) {
    close(channelFd_);
    channelFd_ = -1;
  }
}

bool HelperLink::Greet(std::string &error) {
  Message hello(Kind::Hello);
  hello.version = kProtocolVersion;
  Message reply;
  if (!Request(hello, reply)) {
    error = "the helper did not start or did not answer (is this user in the vane group?)";
    return false;
  }
  if (reply.kind != Kind::HelloReply) {
    // A well-formed reply of another kind is taken as a helper of another version.
    error = DescribeError(reply.kind == Kind::Error ? reply.error : ErrorCode::VersionMismatch);
    return false;
  }
  portAccess_ = reply.portAccess;
  return true;
}

bool HelperLink::OpenKeyboard(const std::string &device, ErrorCode &why) {
  Message open(Kind::OpenKeyboard);
  open.device = device;
  Message reply;
  if (Request(open, reply) && reply.kind == Kind::Done) {
    why = ErrorCode::None;
    return true;
  }
  // A failed exchange that brought no Error reply is reported as NoKeyboard.
  why = reply.kind == Kind::Error ? reply.error : ErrorCode::NoKeyboard;
  return false;
}

bool HelperLink::Request(const Message &request, Message &reply) {
  return Exchange(Encode(request), reply);
}

bool HelperLink::Exchange(const std::vector<uint8_t> &frame, Message &reply) {
  if (channelFd_ < 0) {
    return false;
  }
  if (!SendAll(channelFd_, frame)) {
    Close();
    return false;
  }
  // Runs after the request is sent and before the wait begins.
  if (beforeWait_) {
    beforeWait_();
  }
  std::vector<uint8_t> body;
  for (;;) {
    // Frames already buffered from an earlier read are taken before reading again.
    const FrameReader::Result r = replies_.Next(body);
    if (r == FrameReader::Result::Frame) {
      Message m;
      if (Decode(body.data(), body.size(), m) != ErrorCode::None || !IsReply(m.kind)) {
        break;
      }
      reply = m;
      return true;
    }
    if (r == FrameReader::Result::Oversized) {
      break;
    }
    pollfd p{channelFd_, POLLIN, 0};
    // A reply that takes longer than kReplyTimeoutMs gives ready 0, hence got 0, and ends the link
    // as if the helper were hung.
    const int ready = poll(&p, 1, kReplyTimeoutMs);
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    uint8_t chunk[512];
    const ssize_t got = ready > 0 ? read(channelFd_, chunk, sizeof chunk) : 0;
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      break;
    }
    replies_.Append(chunk, static_cast<size_t>(got));
  }
  // Out of step with the helper or without it: nothing more it says can be trusted.
  Close();
  return false;
}

// Reads until the pipe is empty, then decodes every complete frame, keeping only Key, KeyboardLost
// and CaptureEnded; a partial frame waits in events_ for the next call. Returns true only when
// reading stopped on EAGAIN; end of file returns false.
bool HelperLink::ReadEvents(std::vector<Message> &events) {
  if (eventFd_ < 0) {
    return false;
  }
  for (;;) {
    uint8_t chunk[1024];
    const ssize_t got = read(eventFd_, chunk, sizeof chunk);
    // Saved at once, because the decoding below may change errno.
    const int readErrno = errno;
    if (got > 0) {
      events_.Append(chunk, static_cast<size_t>(got));
      continue;
    }
    if (got < 0 && readErrno == EINTR) {
      continue;
    }
    std::vector<uint8_t> body;
    for (;;) {
      const FrameReader::Result r = events_.Next(body);
      if (r == FrameReader::Result::NeedMore) {
        break;
      }
      Message m;
      if (r == FrameReader::Result::Frame &&
          Decode(body.data(), body.size(), m) == ErrorCode::None &&
          (m.kind == Kind::Key || m.kind == Kind::KeyboardLost || m.kind == Kind::CaptureEnded)) {
        events.push_back(m);
      }
    }
    return got < 0 && readErrno == EAGAIN;
  }
}

bool HelperPort::InitializeWinIo() {
  // Ports open only while the link lives and the helper said at the greeting that it has port
  // access.
  open_ = link_.Alive() && link_.PortAccess();
  waitSpent_ = false;
  return open_;
}

void HelperPort::ShutdownWinIo() {
  open_ = false;
  waitSpent_ = false;
}

bool HelperPort::SetPortVal(uint16_t port, uint32_t value, int width) {
  // Only byte-wide accesses to allowed ports reach the helper; others are refused here without a
  // request.
  if (!open_ || width != 1 || !WriteAllowed(port)) {
    return false;
  }
  waitSpent_ = false;
  Message request(Kind::PortWrite);
  request.port = port;
  request.value = static_cast<uint8_t>(value & 0xFF);
  Message reply;
  return link_.Request(request, reply) && reply.kind == Kind::Done;
}

bool HelperPort::GetPortVal(uint16_t port, uint32_t &value, int width) {
  if (!open_ || width != 1 || !ReadAllowed(port)) {
    return false;
  }
  // The helper polls a status read up to kStatusWaitReads times. Once a status shows
  // kKbdInputBufferFull, further status reads return that cached value without a request until a
  // write or a read of another port clears waitSpent_.
  const bool status = port == kKbdStatusPort;
  if (status && waitSpent_) {
    value = lastStatus_;
    return true;
  }
  waitSpent_ = false;
  Message request(Kind::PortRead);
  request.port = port;
  request.untilReady = status ? kStatusWaitReads : 0;
  Message reply;
  if (!link_.Request(request, reply) || reply.kind != Kind::PortValue) {
    return false;
  }
  value = reply.value;
  if (status) {
    lastStatus_ = value;
    waitSpent_ = (value & kKbdInputBufferFull) != 0;
  }
  return true;
}

// An installed capture is stopped, so the helper does not keep forwarding keys.
HelperKeyboardHook::~HelperKeyboardHook() {
  if (proc_) {
    Remove();
  }
}

bool HelperKeyboardHook::Install(HookProc proc) {
  if (proc_) {
    return false;
  }
  // Events left over from an earlier capture are dropped so that none of them is taken as a reply.
  Drain();
  Message request(Kind::CaptureStart);
  Message reply;
  // Installation succeeds even when CaptureStart fails: Installed is then true, but keyboardLost_
  // is set and nothing is watched.
  keyboardLost_ = !link_.Request(request, reply) || reply.kind != Kind::Done;
  proc_ = std::move(proc);
  if (!keyboardLost_) {
    watcher_.Watch(link_.EventFd(), [this] { Pump(); });
    watching_ = true;
  }
  return true;
}

void HelperKeyboardHook::Remove() {
  StopWatching();
  // CaptureStop is sent only for a capture on a live link, and its reply is not checked.
  if (proc_ && link_.Alive()) {
    Message request(Kind::CaptureStop);
    Message reply;
    link_.Request(request, reply);
  }
  // The helper forwarded these before it stopped; no transaction waits for them any more.
  Drain();
  proc_ = nullptr;
}

void HelperKeyboardHook::Pump() {
  std::vector<Message> events;
  const bool alive = link_.ReadEvents(events);
  for (const Message &e : events) {
    // Checked for each event because the procedure may remove the hook while it runs.
    if (!proc_) {
      break;
    }
    if (e.kind == Kind::Key) {
      proc_(kHookAction, e.wParam, e.lParam);
    } else if (e.kind == Kind::KeyboardLost || e.kind == Kind::CaptureEnded) {
      // Either way no key of this capture comes any more.
      keyboardLost_ = true;
    }
  }
  // Once the pipe is closed or the capture has ended, no more keys can come, so the descriptor is
  // no longer watched.
  if (!alive || keyboardLost_) {
    StopWatching();
  }
}

void HelperKeyboardHook::StopWatching() {
  if (watching_) {
    watcher_.Unwatch(link_.EventFd());
    watching_ = false;
  }
}

void HelperKeyboardHook::Drain() {
  std::vector<Message> stale;
  // The result of the read is ignored; only emptying the pipe and the frame buffer matters.
  link_.ReadEvents(stale);
}

}  // namespace vane::helper
