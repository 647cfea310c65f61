#include <gtest/gtest.h>
#include "platform/win32/windows_api.h"

#include <filesystem>
#include <set>

#include "common/driver_setup.h"
#include "platform/system_fixture.h"
#include "platform/win32/win32_system.h"
#include "support/support.h"

namespace vane {
namespace {

namespace fs = std::filesystem;

class Win32SystemTest : public test::SystemFixture {};

// Every Windows this suite runs on is of the NT family (Wine reports itself as one too), so
// eepvane reads with the layered capture.
TEST_F(Win32SystemTest, VersionIsNtFamilyAndNamedWindowsNt) {
  const OsVersionRaw raw = system.GetVersion();
  ASSERT_TRUE(raw.ok);
  EXPECT_EQ(raw.platformId, kPlatformWinNt);
  EXPECT_GE(raw.major, 5u);
  const OsVersion v = QueryOsVersion(system);
  EXPECT_EQ(v.OsName, "Windows NT");
  EXPECT_EQ(v.family, KeyStackFamily::Layered);
}

TEST_F(Win32SystemTest, SystemDirectoryIsAnExistingFolderHoldingTheSystemLibraries) {
  const std::string dir = system.SystemDirectory();
  ASSERT_FALSE(dir.empty());
  const DWORD attributes = GetFileAttributesA(dir.c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_TRUE(system.FileExists(system.JoinPath(dir, "kernel32.dll")));
}

TEST_F(Win32SystemTest, AReadOnlyFileIsNotReplacedAndNothingIsLeftBeside) {
  const std::string locked = Put("locked.dat", kOld);
  ASSERT_TRUE(SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(system.ReplaceFile(locked, "new"));
  SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(test::ReadWholeFile(locked), kOld);
  EXPECT_EQ(Names(), (std::set<std::string>{"locked.dat"}));
}

TEST_F(Win32SystemTest, StartProgramRunsExactlyTheNamedFile) {
  // A bare name is never looked for in the current folder or on the search path.
  EXPECT_FALSE(system.StartProgram("cmd.exe"));
  // A program that ends by itself, so nothing is left running.
  const std::string tool = system.JoinPath(system.SystemDirectory(), "hostname.exe");
  ASSERT_TRUE(system.FileExists(tool));
  EXPECT_TRUE(system.StartProgram(tool));
}

// The programs run with UTF-8 as their ANSI code page (the manifest every program carries), so a
// name outside the old code pages reaches the file system as the person wrote it.
TEST_F(Win32SystemTest, NamesBeyondTheAnsiCodePageArriveUnchanged) {
  ASSERT_EQ(GetACP(), static_cast<UINT>(CP_UTF8));
  const std::string name = system.JoinPath(tmp.path(), "\xCE\xA9mega \xE6\x97\xA5.dat");
  ASSERT_TRUE(system.ReplaceFile(name, kOld));
  EXPECT_TRUE(system.FileExists(name));
  std::string content;
  ASSERT_TRUE(system.ReadFile(name, content));
  EXPECT_EQ(content, kOld);
  const std::wstring wide = (fs::path(tmp.path()) / L"\u03A9mega \u65E5.dat").wstring();
  EXPECT_NE(GetFileAttributesW(wide.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(system.CopyFileOver(name, name + ".copy"));
}

TEST_F(Win32SystemTest, ProgramFolderHoldsThisTestAndPathsJoinWithBackslash) {
  char exe[MAX_PATH] = {};
  ASSERT_NE(GetModuleFileNameA(nullptr, exe, MAX_PATH), 0u);
  EXPECT_EQ(system.JoinPath(system.ProgramFolder(), fs::path(exe).filename().string()), exe);
  EXPECT_EQ(system.JoinPath("C:\\vane", "default.dat"), "C:\\vane\\default.dat");
  EXPECT_EQ(system.JoinPath("C:\\", "default.dat"), "C:\\default.dat");
  EXPECT_EQ(system.JoinPath("", "winio.sys"), "winio.sys");
}

// The registry read of the About box's system-information look-up, against values this test
// writes under the local machine's root (a Wine prefix lets it; on Windows it needs an
// administrator, and the test says so when it cannot write).
TEST_F(Win32SystemTest, RegistryTextValuesAreReadUpToTheirZero) {
  const std::string key = "SOFTWARE\\VaneTest\\" + std::to_string(GetCurrentProcessId());
  HKEY written = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &written, nullptr) != ERROR_SUCCESS) {
    GTEST_SKIP() << "no write access to HKEY_LOCAL_MACHINE\\" << key;
  }
  const auto set = [written](const char *name, DWORD type, const std::string &data) {
    ASSERT_EQ(RegSetValueExA(written, name, 0, type, reinterpret_cast<const BYTE *>(data.data()),
                             static_cast<DWORD>(data.size())),
              ERROR_SUCCESS);
  };
  set("PATH", REG_SZ, std::string("C:\\Tools\\info.exe\0", 18));
  set("Unended", REG_SZ, "C:\\Tools");  // stored without its zero
  set("Expand", REG_EXPAND_SZ, std::string("%SystemRoot%\\info.exe\0", 22));
  set("Number", REG_DWORD, std::string("\1\0\0\0", 4));
  set("Long", REG_SZ, std::string(1500, 'x') + '\0');
  RegCloseKey(written);

  std::string text = "untouched";
  EXPECT_TRUE(system.ReadMachineRegistry(key, "PATH", text));
  EXPECT_EQ(text, "C:\\Tools\\info.exe");
  EXPECT_TRUE(system.ReadMachineRegistry(key, "Unended", text));
  EXPECT_EQ(text, "C:\\Tools");
  char windows[MAX_PATH];
  ASSERT_NE(GetEnvironmentVariableA("SystemRoot", windows, MAX_PATH), 0u);
  EXPECT_TRUE(system.ReadMachineRegistry(key, "Expand", text));
  EXPECT_EQ(text, std::string(windows) + "\\info.exe");
  text = "untouched";
  for (const char *unreadable : {"Number", "Long", "Missing"}) {
    EXPECT_FALSE(system.ReadMachineRegistry(key, unreadable, text)) << unreadable;
  }
  EXPECT_FALSE(system.ReadMachineRegistry(key + "\\Missing", "PATH", text));
  EXPECT_EQ(text, "untouched");
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, key.c_str()), ERROR_SUCCESS);
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\VaneTest");  // unless another run still uses it
}

}  // namespace
}  // namespace vane
