// A stand-in for the WinIo port library, built as a DLL for the tests of the run-time binding:
// it exports the four entry points with the library's signatures and records every port access.
// Built with VANE_FAKE_WINIO_WITHOUT_GETPORTVAL it lacks GetPortVal, as a damaged library would.
#include <windows.h>

#include <cstdio>

namespace {

bool g_ready = true;
bool g_open = false;
int g_busyReads = 0;  // status reads still to answer "input buffer full"
int g_initializeCalls = 0;
int g_shutdownCalls = 0;
char g_log[4096];
size_t g_logUsed = 0;

void Log(const char *what, WORD port, DWORD value, BYTE width) {
  const int n = std::snprintf(g_log + g_logUsed, sizeof g_log - g_logUsed, "%s %02X=%02lX/%u;",
                              what, port, static_cast<unsigned long>(value), width);
  if (n > 0 && g_logUsed + static_cast<size_t>(n) < sizeof g_log) {
    g_logUsed += static_cast<size_t>(n);
  }
}

}  // namespace

extern "C" {

__declspec(dllexport) bool WINAPI InitializeWinIo() {
  ++g_initializeCalls;
  g_open = g_ready;
  return g_open;
}

__declspec(dllexport) void WINAPI ShutdownWinIo() {
  ++g_shutdownCalls;
  g_open = false;
}

__declspec(dllexport) bool WINAPI SetPortVal(WORD port, DWORD value, BYTE width) {
  Log("out", port, value, width);
  return g_open;
}

#ifndef VANE_FAKE_WINIO_WITHOUT_GETPORTVAL
__declspec(dllexport) bool WINAPI GetPortVal(WORD port, PDWORD value, BYTE width) {
  // The interrupt mask reads 0xB8; the keyboard controller's status says its input buffer is
  // full for as many reads as the test asked, then empty.
  *value = port == 0x21 ? 0xB8 : port == 0x64 && g_busyReads > 0 ? 0x02 : 0x00;
  if (port == 0x64 && g_busyReads > 0) {
    --g_busyReads;
  }
  Log("in", port, *value, width);
  return g_open;
}
#endif

// For the tests: what happened, and whether the "driver" can be opened.
__declspec(dllexport) const char *FakeWinIoLog() {
  return g_log;
}
__declspec(dllexport) int FakeWinIoCalls(int which) {
  return which == 0 ? g_initializeCalls : g_shutdownCalls;
}
__declspec(dllexport) void FakeWinIoSetReady(bool ready) {
  g_ready = ready;
}
__declspec(dllexport) void FakeWinIoSetBusyReads(int reads) {
  g_busyReads = reads;
}
}
