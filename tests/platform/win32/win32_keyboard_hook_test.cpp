#include <gtest/gtest.h>
#include "platform/win32/windows_api.h"

#include <vector>

#include "platform/win32/win32_keyboard_hook.h"

namespace vane {
namespace {

struct Seen {
  int32_t code;
  uint32_t wParam;
  uint32_t lParam;
};

std::vector<UINT> g_windowKeys;

LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN || message == WM_KEYUP) {
    g_windowKeys.push_back(message);
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// A visible, focused window of this thread for the keys to go to. Windows need a display: under
// Wine that is an X server (the Windows tests run under xvfb-run), without one the tests skip.
class Win32KeyboardHookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA cls{};
    cls.lpfnWndProc = TestWindowProc;
    cls.hInstance = GetModuleHandleA(nullptr);
    cls.lpszClassName = "VaneHookTest";
    RegisterClassA(&cls);
    window_ = CreateWindowA("VaneHookTest", "hook test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                            200, 100, nullptr, nullptr, cls.hInstance, nullptr);
    if (window_ == nullptr) {
      GTEST_SKIP() << "no window can be made here (no display)";
    }
    SetForegroundWindow(window_);
    SetFocus(window_);
    Pump();
    g_windowKeys.clear();
  }
  void TearDown() override {
    if (window_ != nullptr) {
      DestroyWindow(window_);
    }
  }
  // The message loop runs until nothing is pending: that is where the hook is called.
  static void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }

  HWND window_ = nullptr;
  Win32KeyboardHook hook;
  Win32KeySink keys;
  std::vector<Seen> seen;
};

// F6 is the reader's reply key for nibble 0: scan code 0x40, virtual key VK_F6.
constexpr KeyStroke kF6Press{0x40, VK_F6, false};
constexpr KeyStroke kF6Release{0x40, VK_F6, true};

TEST_F(Win32KeyboardHookTest, KeysReachTheHookAsTheSystemPassesThemAndASwallowedKeyStopsThere) {
  ASSERT_TRUE(hook.Install([this](int32_t code, uint32_t w, uint32_t l) {
    seen.push_back({code, w, l});
    return code < 0 ? hook.CallNext(code, w, l) : 1;
  }));
  keys.Type(kF6Press);
  keys.Type(kF6Release);
  Pump();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].code, kHookAction);
  EXPECT_EQ(seen[0].wParam, static_cast<uint32_t>(VK_F6));
  EXPECT_EQ((seen[0].lParam >> 16) & 0xFF, 0x40u);
  EXPECT_EQ(seen[0].lParam & kKeyReleaseBit, 0u);
  EXPECT_EQ((seen[1].lParam >> 16) & 0xFF, 0x40u);
  EXPECT_NE(seen[1].lParam & kKeyReleaseBit, 0u);
  EXPECT_TRUE(g_windowKeys.empty());
  EXPECT_EQ(keys.Dropped(), 0);
}

TEST_F(Win32KeyboardHookTest, KeysTheHookHandsOnReachTheWindowAndNoneOnceRemoved) {
  ASSERT_TRUE(hook.Install([this](int32_t code, uint32_t w, uint32_t l) {
    seen.push_back({code, w, l});
    return hook.CallNext(code, w, l);
  }));
  keys.Type(kF6Press);
  keys.Type(kF6Release);
  Pump();
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(g_windowKeys, (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
  hook.Remove();
  EXPECT_FALSE(hook.Installed());
  keys.Type(kF6Press);
  Pump();
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(g_windowKeys.size(), 3u);
}

TEST_F(Win32KeyboardHookTest, OneHookAtATime) {
  auto proc = [](int32_t, uint32_t, uint32_t) { return 0; };
  ASSERT_TRUE(hook.Install(proc));
  Win32KeyboardHook other;
  EXPECT_FALSE(other.Install(proc));
  EXPECT_FALSE(hook.Install(proc));
  hook.Remove();
  EXPECT_TRUE(other.Install(proc));
  other.Remove();
}

}  // namespace
}  // namespace vane
