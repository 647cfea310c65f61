/*
 * Installs one thread keyboard hook for the process and types simulated keys into the same thread.
 * The system's hook callback carries no user pointer, so Install records the owning object, its
 * procedure and the hook handle in file-level globals that HookEntry reads, and Remove clears
 * them. Only one Win32KeyboardHook can hold these globals at a time. Win32KeySink chooses once, at
 * construction, between posting key messages and injecting input with SendInput.
 */
#include "platform/win32/win32_keyboard_hook.h"

#include "platform/win32/windows_api.h"

namespace vane {

namespace {

// The system's hook procedure has no user argument: the one installed hook is found here.
Win32KeyboardHook *g_installed = nullptr;
HookProc *g_proc = nullptr;
HHOOK g_handle = nullptr;

// When no procedure is set, either before Install finishes or after Remove, each message goes
// straight on to the next hook.
LRESULT CALLBACK HookEntry(int code, WPARAM wParam, LPARAM lParam) {
  if (g_proc == nullptr) {
    return CallNextHookEx(g_handle, code, wParam, lParam);
  }
  return (*g_proc)(code, static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam));
}

// This is the EnumThreadWindows callback. Returning FALSE stops the enumeration at the first
// visible window, whose handle is stored through the pointer passed in found.
BOOL CALLBACK FirstVisible(HWND window, LPARAM found) {
  if (IsWindowVisible(window)) {
    *reinterpret_cast<HWND *>(found) = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

Win32KeyboardHook::~Win32KeyboardHook() {
  Remove();
}

bool Win32KeyboardHook::Install(HookProc proc) {
  if (g_installed != nullptr || !proc) {
    return false;
  }
  proc_ = std::move(proc);
  g_proc = &proc_;
  g_installed = this;
  g_handle = SetWindowsHookExA(WH_KEYBOARD, HookEntry, nullptr, GetCurrentThreadId());
  // On failure every global and proc_ is reset, so Installed() stays false and a later Install may
  // try again.
  if (g_handle == nullptr) {
    g_proc = nullptr;
    g_installed = nullptr;
    proc_ = nullptr;
    return false;
  }
  handle_ = g_handle;
  return true;
}

void Win32KeyboardHook::Remove() {
  // Only the owning object clears the globals. On any other object this is a no-op, which also
  // makes the destructor harmless.
  if (g_installed != this) {
    return;
  }
  UnhookWindowsHookEx(static_cast<HHOOK>(handle_));
  handle_ = nullptr;
  g_handle = nullptr;
  g_installed = nullptr;
  // proc_ itself stays until the next Install: the procedure may be the caller of Remove.
  g_proc = nullptr;
}

bool Win32KeyboardHook::Installed() const {
  return g_installed == this;
}

int32_t Win32KeyboardHook::CallNext(int32_t code, uint32_t wParam, uint32_t lParam) {
  return static_cast<int32_t>(
      CallNextHookEx(static_cast<HHOOK>(handle_), code, wParam, static_cast<LPARAM>(lParam)));
}

bool RunningUnderWine() {
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

Win32KeySink::Win32KeySink() : asInput_(RunningUnderWine()) {}

void Win32KeySink::Type(const KeyStroke &key) {
  if (asInput_) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key.virtualKey;
    input.ki.wScan = key.scanCode;
    input.ki.dwFlags = key.release ? KEYEVENTF_KEYUP : 0;
    // SendInput returns how many events it inserted; any count but 1 is a dropped key.
    if (SendInput(1, &input, sizeof input) != 1) {
      ++dropped_;
    }
    return;
  }
  HWND target = GetFocus();
  if (target == nullptr) {
    target = GetActiveWindow();
  }
  if (target == nullptr) {
    EnumThreadWindows(GetCurrentThreadId(), FirstVisible, reinterpret_cast<LPARAM>(&target));
  }
  const LPARAM lParam = static_cast<LPARAM>(MakeKeyLParam(key.scanCode, key.release));
  if (target == nullptr ||
      !PostMessageA(target, key.release ? WM_KEYUP : WM_KEYDOWN, key.virtualKey, lParam)) {
    ++dropped_;
  }
}

}  // namespace vane
