// The installed helper's program as a process, asked only what touches no port: a CI machine
// may run the tests as root, and then the helper holds the real ports.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "helper/privileges.h"
#include "platform/helper/helper_client.h"
#include "support/support.h"

namespace vane::helper {
namespace {

// Prefixes a body with its length as two little-endian bytes; for example, a 4000-byte body
// (0x0FA0) gets A0 0F in front.
std::vector<uint8_t> Body(std::vector<uint8_t> body) {
  std::vector<uint8_t> frame = {static_cast<uint8_t>(body.size() & 0xFF),
                                static_cast<uint8_t>(body.size() >> 8)};
  for (uint8_t b : body) {
    frame.push_back(b);
  }
  return frame;
}

// Builds a request of the given kind with only port and device filled.
Message Request(Kind kind, uint16_t port = 0, const std::string &device = "") {
  Message m(kind);
  m.port = port;
  m.device = device;
  return m;
}

struct Refusal {
  const char *name;
  std::vector<uint8_t> frame;
  ErrorCode expected;
};

// Frames built with Encode are well formed but ask for something the helper refuses. Body frames
// carry hand-made bodies whose length or kind the helper rejects.
std::vector<Refusal> Refusals() {
  return {
      {"ReadOfAnotherPort", Encode(Request(Kind::PortRead, 0x61)), ErrorCode::PortRefused},
      {"WriteToAnotherPort", Encode(Request(Kind::PortWrite, 0x80)), ErrorCode::PortRefused},
      {"WriteToAPortAbove", Encode(Request(Kind::PortWrite, 0x0160)), ErrorCode::PortRefused},
      {"TruncatedWrite", Body({0x03, 0x60, 0x00}), ErrorCode::BadLength},
      {"WriteWithAByteTooMany", Body({0x03, 0x60, 0x00, 0xF4, 0x00}), ErrorCode::BadLength},
      {"Oversized", Body(std::vector<uint8_t>(4000, 0x03)), ErrorCode::BadLength},
      {"Empty", Body({}), ErrorCode::BadLength},
      {"UnknownKind", Body({0x7E, 0x01}), ErrorCode::UnknownKind},
      {"AReplyAsARequest", Encode(Request(Kind::Done)), ErrorCode::UnknownKind},
      {"AKeyboardOutsideDevInput", Encode(Request(Kind::OpenKeyboard, 0, "/etc/passwd")),
       ErrorCode::BadDevice},
      {"AKeyboardThatClimbsOut",
       Encode(Request(Kind::OpenKeyboard, 0, "/dev/input/../../etc/passwd")), ErrorCode::BadDevice},
      {"ARelativeKeyboard", Encode(Request(Kind::OpenKeyboard, 0, "dev/input/event0")),
       ErrorCode::BadDevice},
      {"CaptureWithoutAKeyboard", Encode(Request(Kind::CaptureStart)), ErrorCode::NoKeyboard},
  };
}

TEST(HelperProcess, RefusesEveryBadRequestAndServesTheNextThenEndsWithItsChannel) {
  std::string error;
  std::unique_ptr<HelperLink> link = HelperLink::Start(VANE_KBC_HELPER_PATH, error);
  ASSERT_NE(link, nullptr) << error;
  Message hello = Request(Kind::Hello);
  hello.version = kProtocolVersion;
  for (const Refusal &r : Refusals()) {
    Message reply;
    // Every refused frame still gets an Error reply with its own code. The Hello that follows, at
    // the right version, proves the session continues after a refusal.
    ASSERT_TRUE(link->Exchange(r.frame, reply)) << r.name;
    EXPECT_EQ(reply.kind, Kind::Error) << r.name;
    EXPECT_EQ(reply.error, r.expected) << r.name;
    ASSERT_TRUE(link->Request(hello, reply)) << "after " << r.name;
    EXPECT_EQ(reply.kind, Kind::HelloReply) << "after " << r.name;
  }

  link->Close();
  // The helper's end of the key channel closes when it exits. The bound only keeps a helper that
  // stays from hanging the test run.
  pollfd p{link->EventFd(), POLLIN, 0};
  // After Close the helper exits, and its end of the event channel becomes readable at end of
  // file. The 60000 ms bound only stops a helper that stays from hanging the run.
  ASSERT_EQ(poll(&p, 1, 60000), 1) << "the helper did not end with its channel";
  int status = 0;
  // The child is reaped here, and it must have exited normally with status 0.
  ASSERT_EQ(waitpid(link->Child(), &status, 0), link->Child());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(HelperProcess, SpeaksOnlyItsOwnVersion) {
  std::string error;
  std::unique_ptr<HelperLink> link = HelperLink::Start(VANE_KBC_HELPER_PATH, error);
  ASSERT_NE(link, nullptr) << error;
  Message hello = Request(Kind::Hello);
  // One version above the helper's own is answered with VersionMismatch instead of HelloReply.
  hello.version = kProtocolVersion + 1;
  Message reply;
  ASSERT_TRUE(link->Request(hello, reply));
  EXPECT_EQ(reply.kind, Kind::Error);
  EXPECT_EQ(reply.error, ErrorCode::VersionMismatch);
}

TEST(HelperProcess, RefusesToRunWithoutAProgramOnItsChannels) {
  // With /dev/null on its standard channels and no program talking to it, the helper exits with
  // status 2.
  const int status = std::system(VANE_KBC_HELPER_PATH " </dev/null >/dev/null 2>&1");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

TEST(HelperProcess, AStartThatFailsIsSaid) {
  std::string error;
  // A missing program gives no link and a non-empty error text.
  EXPECT_EQ(HelperLink::Start("/nonexistent/vane-kbc-helper", error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST(FindInstalledHelper, OnlyTheLibexecFolderBesideTheProgramsFolder) {
  ::vane::test::TempFolder root;
  namespace fs = std::filesystem;
  fs::create_directories(root.File("usr/bin"));
  fs::create_directories(root.File("usr/libexec/magvane"));
  const std::string helper = root.File("usr/libexec/magvane/vane-kbc-helper");
  // Returns both the verdict and the path FindInstalledHelper filled in.
  const auto find = [](const std::string &folder) {
    std::string path;
    const HelperInstall found = FindInstalledHelper(folder, path);
    return std::make_pair(found, path);
  };
  // Looking from usr/bin, the helper is expected at usr/libexec/magvane; until that file exists
  // the answer is None.
  EXPECT_EQ(find(root.File("usr/bin")).first, HelperInstall::None);

  std::ofstream(helper) << "#!/bin/sh\n";
  chmod(helper.c_str(), 0640);
  // Not even root may run a file without an execute bit.
  EXPECT_EQ(find(root.File("usr/bin")), std::make_pair(HelperInstall::NotPermitted, helper));
  chmod(helper.c_str(), 0750);
  EXPECT_EQ(find(root.File("usr/bin")), std::make_pair(HelperInstall::Runnable, helper));
  EXPECT_EQ(find(root.File("usr/bin/")), std::make_pair(HelperInstall::Runnable, helper));
  // The parent folder, a relative folder and an empty folder all give None.
  EXPECT_EQ(find(root.File("usr")).first, HelperInstall::None)
      << "only from the program's own folder";
  EXPECT_EQ(find("usr/bin").first, HelperInstall::None) << "never from the current folder";
  EXPECT_EQ(find("").first, HelperInstall::None);
}

struct DeviceName {
  const char *name;
  const char *path;
  bool taken;
};

class InputEventNames : public ::testing::TestWithParam<DeviceName> {};

TEST_P(InputEventNames, OnlyAnEventNodeOfDevInput) {
  // Only /dev/input/event followed by digits is taken; two digits pass, six do not, and no extra
  // path step, sign, parent step or relative form passes.
  EXPECT_EQ(IsInputEventName(GetParam().path), GetParam().taken) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, InputEventNames,
    ::testing::Values(DeviceName{"FirstEvent", "/dev/input/event0", true},
                      DeviceName{"TwoDigitEvent", "/dev/input/event12", true},
                      DeviceName{"EventWithoutNumber", "/dev/input/event", false},
                      DeviceName{"OtherNode", "/dev/input/mice", false},
                      DeviceName{"BelowAnEvent", "/dev/input/event1/x", false},
                      DeviceName{"NegativeNumber", "/dev/input/event-1", false},
                      DeviceName{"SixDigitNumber", "/dev/input/event123456", false},
                      DeviceName{"ParentStep", "/dev/input/../event0", false},
                      DeviceName{"OtherDevice", "/dev/null", false},
                      DeviceName{"Relative", "dev/input/event0", false}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vane::helper
