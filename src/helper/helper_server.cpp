/*
 * Serves a program over three descriptors: framed requests come in on requestFd, answers go out on
 * replyFd, and key and keyboard events go out on eventFd. A single poll loop reads and answers
 * every complete request, runs the callback of the one watched keyboard descriptor, and ends a
 * capture that passes kCaptureLimitMs. Port reads and writes pass allow-lists, and mask-port
 * writes are checked against the register's current value. A keyboard must be opened before a
 * capture can start. The ended_ flag, set on end of input, a failed write or a poll error, stops
 * the loop.
 */
#include "helper/helper_server.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace vane::helper {

namespace {

Message Refusal(ErrorCode error) {
  Message m(Kind::Error);
  m.error = error;
  return m;
}

// A zero timeout makes this a check that never blocks.
bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

}  // namespace

HelperServer::HelperServer(int requestFd, int replyFd, int eventFd, PortIo &port,
                           KeyboardOpener openKeyboard, TickSource ticks)
    : requestFd_(requestFd),
      replyFd_(replyFd),
      eventFd_(eventFd),
      port_(port),
      openKeyboard_(std::move(openKeyboard)),
      ticks_(std::move(ticks)) {
  // Port access is set up once here. The result is reported in the hello reply and checked by
  // every port request.
  portAccess_ = port_.InitializeWinIo();
}

HelperServer::~HelperServer() {
  // The keyboard is released before port access is shut down.
  CloseKeyboard();
  port_.ShutdownWinIo();
}

void HelperServer::Serve() {
  while (!ended_) {
    pollfd fds[2] = {{requestFd_, POLLIN, 0}, {watchedFd_, POLLIN, 0}};
    // The keyboard descriptor is polled only while one is watched.
    const nfds_t count = watchedFd_ >= 0 ? 2 : 1;
    // The timeout wakes the loop when the capture time runs out; -1 blocks until input arrives. An
    // interrupted poll just goes round again.
    if (poll(fds, count, CaptureMsLeft()) < 0 && errno != EINTR) {
      ended_ = true;
      break;
    }
    // Pump checks each source itself, whichever descriptor woke the poll.
    Pump();
  }
  CloseKeyboard();
}

bool HelperServer::Pump() {
  // ended_ is checked again before each step, because any step can end the session.
  if (!ended_ && Readable(requestFd_)) {
    ReadRequests();
  }
  if (!ended_ && watchedFd_ >= 0 && Readable(watchedFd_)) {
    PumpKeyboard();
  }
  if (!ended_) {
    EndOverlongCapture();
  }
  return !ended_;
}

int HelperServer::CaptureMsLeft() {
  if (!Capturing()) {
    return -1;
  }
  // The unsigned subtraction survives a tick wrap: a start of 4294967000 and a current tick of 300
  // give 596 ms spent.
  const uint32_t spent = ticks_() - captureStart_;
  return spent >= kCaptureLimitMs ? 0 : static_cast<int>(kCaptureLimitMs - spent);
}

void HelperServer::EndOverlongCapture() {
  // A program that hangs, or one that never stops, must not keep the keyboard from its user.
  if (CaptureMsLeft() == 0) {
    hook_->Remove();
    Send(eventFd_, Message(Kind::CaptureEnded));
  }
}

// Only one descriptor is watched; a later call replaces the earlier one.
void HelperServer::Watch(int fd, std::function<void()> ready) {
  watchedFd_ = fd;
  watchedReady_ = std::move(ready);
}

void HelperServer::Unwatch(int fd) {
  // Ignores descriptors other than the watched one.
  if (fd == watchedFd_) {
    watchedFd_ = -1;
    watchedReady_ = nullptr;
  }
}

void HelperServer::ReadRequests() {
  uint8_t chunk[4096];
  // Reads once, up to 4096 bytes. An interrupt, or no data yet, leaves the rest to the next round.
  const ssize_t got = read(requestFd_, chunk, sizeof chunk);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
    return;
  }
  // End of input or a real error ends the session.
  if (got <= 0) {
    ended_ = true;  // the program closed its end or went away
    return;
  }
  frames_.Append(chunk, static_cast<size_t>(got));
  std::vector<uint8_t> body;
  // Answers every complete frame in the buffer. An oversized frame gets a BadLength refusal, and
  // the loop stops once a failed send has ended the session.
  for (;;) {
    const FrameReader::Result r = frames_.Next(body);
    if (r == FrameReader::Result::NeedMore || ended_) {
      break;
    }
    Send(replyFd_,
         r == FrameReader::Result::Oversized ? Refusal(ErrorCode::BadLength) : Answer(body));
  }
}

void HelperServer::PumpKeyboard() {
  // Called through a copy, because the callback may call Unwatch and reset watchedReady_ while it
  // runs.
  const std::function<void()> ready = watchedReady_;
  ready();
  // A lost device is reported as an event, then the keyboard is released.
  if (hook_ != nullptr && hook_->DeviceLost()) {
    Send(eventFd_, Message(Kind::KeyboardLost));
    CloseKeyboard();
  }
}

Message HelperServer::Answer(const std::vector<uint8_t> &body) {
  Message request;
  const ErrorCode decoded = Decode(body.data(), body.size(), request);
  if (decoded != ErrorCode::None) {
    return Refusal(decoded);
  }
  switch (request.kind) {
    case Kind::Hello:
      if (request.version != kProtocolVersion) {
        return Refusal(ErrorCode::VersionMismatch);
      } else {
        Message m(Kind::HelloReply);
        m.version = kProtocolVersion;
        m.portAccess = portAccess_;
        return m;
      }
    case Kind::PortRead:
      return Read(request);
    case Kind::PortWrite:
      return Write(request);
    case Kind::OpenKeyboard:
      return Open(request);
    case Kind::CaptureStart:
      return StartCapture();
    case Kind::CaptureStop:
      // A stop with no keyboard open still answers Done.
      if (hook_ != nullptr) {
        hook_->Remove();
      }
      return Message(Kind::Done);
    default:
      return Refusal(ErrorCode::UnknownKind);  // a reply or an event is no request
  }
}

Message HelperServer::Read(const Message &request) {
  // Waiting is allowed only on the keyboard status port.
  const bool wait = request.untilReady > 1;
  if (!ReadAllowed(request.port) || (wait && request.port != kKbdStatusPort)) {
    return Refusal(ErrorCode::PortRefused);
  }
  if (!portAccess_) {
    return Refusal(ErrorCode::NoPortAccess);
  }
  Message m(Kind::PortValue);
  uint32_t value = 0;
  // Reads at least once, then repeats while the input-buffer-full bit is set. With untilReady = 5
  // it stops when the bit clears or after 5 reads, and m.reads tells the program how many there
  // were.
  do {
    if (!port_.GetPortVal(request.port, value, 1)) {
      return Refusal(ErrorCode::NoPortAccess);
    }
    ++m.reads;
  } while (wait && (value & kKbdInputBufferFull) != 0 && m.reads < request.untilReady);
  m.value = static_cast<uint8_t>(value & 0xFF);
  return m;
}

Message HelperServer::Write(const Message &request) {
  if (!WriteAllowed(request.port)) {
    return Refusal(ErrorCode::PortRefused);
  }
  if (!portAccess_) {
    return Refusal(ErrorCode::NoPortAccess);
  }
  // A write to the mask port is allowed only when MaskWriteAllowed accepts the change from the
  // current value to the requested one.
  if (request.port == kPicMaskPort) {
    // Judged against what the register holds now, never against what the program says it read.
    uint32_t current = 0;
    if (!port_.GetPortVal(kPicMaskPort, current, 1)) {
      return Refusal(ErrorCode::NoPortAccess);
    }
    if (!MaskWriteAllowed(static_cast<uint8_t>(current & 0xFF), request.value)) {
      return Refusal(ErrorCode::PortRefused);
    }
  }
  if (!port_.SetPortVal(request.port, request.value, 1)) {
    return Refusal(ErrorCode::NoPortAccess);
  }
  return Message(Kind::Done);
}

Message HelperServer::Open(const Message &request) {
  // Any earlier keyboard is released first, so at most one is open.
  CloseKeyboard();
  ErrorCode error = ErrorCode::NoKeyboard;
  keyboard_ = openKeyboard_(request.device, error);
  if (keyboard_ == nullptr) {
    // An opener that fails without naming an error is reported as NoKeyboard.
    return Refusal(error == ErrorCode::None ? ErrorCode::NoKeyboard : error);
  }
  // The reader sits on the PC keyboard controller: the helper grabs no other keyboard, however
  // the device was named, lest the group grant what the input group does.
  if (keyboard_->BusType() != kControllerKeyboardBus) {
    keyboard_.reset();
    return Refusal(ErrorCode::NotControllerKeyboard);
  }
  // Passes this server as the hook's FdWatcher.
  FdWatcher &watcher = *this;
  hook_ = std::make_unique<EvdevKeyboardHook>(*keyboard_, watcher);
  return Message(Kind::Done);
}

Message HelperServer::StartCapture() {
  if (hook_ == nullptr) {
    return Refusal(ErrorCode::NoKeyboard);
  }
  // The hook is installed only once, so a repeated start keeps the first start time and the limit
  // still counts from it.
  if (!hook_->Installed()) {
    // The helper is the last in the chain: every key of the capture goes to the program.
    hook_->Install([this](int32_t, uint32_t wParam, uint32_t lParam) {
      Message key(Kind::Key);
      key.wParam = wParam;
      key.lParam = lParam;
      Send(eventFd_, key);
      return 1;
    });
    captureStart_ = ticks_();
  }
  // A keyboard lost at this point is released and the start is refused.
  if (hook_->DeviceLost()) {
    CloseKeyboard();
    return Refusal(ErrorCode::NoKeyboard);
  }
  return Message(Kind::Done);
}

void HelperServer::CloseKeyboard() {
  // The hook holds a reference to *keyboard_, so it is reset first.
  hook_.reset();  // removes the watch and releases the grab
  keyboard_.reset();
}

void HelperServer::Send(int fd, const Message &message) {
  const std::vector<uint8_t> frame = Encode(message);
  size_t done = 0;
  // Writes until the whole frame has gone out. A full pipe blocks until it is writable again; any
  // other failure, or a zero-byte write, ends the session.
  while (done < frame.size()) {
    const ssize_t n = write(fd, frame.data() + done, frame.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, -1);
    } else {
      ended_ = true;  // nobody reads any more
      return;
    }
  }
}

}  // namespace vane::helper
