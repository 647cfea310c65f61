/*
 * Wraps Windows file, process, registry and version calls through their ANSI entry points. The
 * file reads and the atomic rewrite refuse an empty path, or one holding * or ?, before any system
 * call. The rewrite writes a temporary file beside the target, flushes and closes it, then swaps
 * it in. The Handle guard closes whatever is still open on each early return. Win32System's
 * members mostly forward to these free functions or to a single system call.
 */
#include "platform/win32/win32_system.h"

#include "platform/win32/windows_api.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vane {

namespace {

// Closes a file handle on every way out.
class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (valid()) {
      CloseHandle(h_);
    }
  }
  Handle(const Handle &) = delete;
  Handle &operator=(const Handle &) = delete;
  // Both INVALID_HANDLE_VALUE, which CreateFileA returns on failure, and null count as no handle.
  bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  HANDLE get() const { return h_; }
  // Closes now; false when the close failed (a write that did not reach the file).
  bool Close() {
    // The handle is marked closed whether or not the close succeeded, so the destructor never
    // closes it a second time.
    const bool ok = CloseHandle(h_) != 0;
    h_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  HANDLE h_;
};

bool HasWildcard(const std::string &path) {
  return path.find_first_of("*?") != std::string::npos;
}

bool WriteAll(HANDLE file, const std::string &content) {
  size_t done = 0;
  while (done < content.size()) {
    // Chunks of at most 1 MiB (1,048,576 bytes) keep each count within a DWORD; a 3 MiB text takes
    // three writes.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(content.size() - done, 1u << 20));
    DWORD written = 0;
    // A write that succeeds but reports zero bytes is treated as failure, since otherwise the loop
    // would never end.
    if (!::WriteFile(file, content.data() + done, chunk, &written, nullptr) || written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

std::string FolderOf(const std::string &path) {
  // Examples: "C:\cfg\a.dat" gives "C:\cfg", "C:\a.dat" gives "C:\", "C:a.dat" gives "C:",
  // "\a.dat" gives "\" and "a.dat" gives ".".
  const size_t cut = path.find_last_of("\\/:");
  if (cut == std::string::npos) {
    return ".";
  }
  // "C:\name" keeps its root separator; "C:name" is relative to the drive's current folder.
  if (cut == 0 || path[cut] == ':' || (cut == 2 && path[1] == ':')) {
    return path.substr(0, cut + 1);
  }
  return path.substr(0, cut);
}

}  // namespace

ReadOutcome ReadFileUpTo(const std::string &path, uint64_t limit, std::string &content,
                         uint64_t &size) {
  if (path.empty() || HasWildcard(path)) {
    return ReadOutcome::Failed;
  }
  // Sharing both read and write lets the call read a file that another program still holds open
  // for writing.
  Handle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  // Anything other than a disk file, such as a pipe or a device, is refused.
  if (!file.valid() || GetFileType(file.get()) != FILE_TYPE_DISK) {
    return ReadOutcome::Failed;
  }
  LARGE_INTEGER length{};
  if (!GetFileSizeEx(file.get(), &length)) {
    return ReadOutcome::Failed;
  }
  // size is written only on TooLarge, and content only on Read; every other outcome leaves both as
  // they were.
  if (static_cast<uint64_t>(length.QuadPart) > limit) {
    size = static_cast<uint64_t>(length.QuadPart);
    return ReadOutcome::TooLarge;
  }
  std::string data;
  std::vector<char> buffer(65536);
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
      return ReadOutcome::Failed;
    }
    if (got == 0) {
      break;
    }
    data.append(buffer.data(), got);
    if (data.size() > limit) {
      // It grew while being read.
      size = data.size();
      return ReadOutcome::TooLarge;
    }
  }
  content = std::move(data);
  return ReadOutcome::Read;
}

bool ReadWholeFile(const std::string &path, std::string &content) {
  uint64_t size = 0;
  // With UINT64_MAX as the limit, TooLarge cannot occur, so only Read counts as success.
  return ReadFileUpTo(path, UINT64_MAX, content, size) == ReadOutcome::Read;
}

bool ReplaceFileAtomically(const std::string &path, const std::string &content) {
  if (path.empty() || HasWildcard(path)) {
    return false;
  }
  const DWORD attributes = GetFileAttributesA(path.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return false;
  }
  // A missing target is accepted only when exactly the file is missing. A missing folder or a
  // refused lookup ends the call here.
  if (!exists && GetLastError() != ERROR_FILE_NOT_FOUND) {
    return false;
  }
  // GetTempFileNameA creates the file, so the name is ours alone.
  char temp[MAX_PATH + 1] = {};
  // With unique set to 0, GetTempFileNameA creates the empty file, which is why the open below
  // needs TRUNCATE_EXISTING. The file is placed in the target's own folder, so the final swap
  // stays within one volume.
  if (GetTempFileNameA(FolderOf(path).c_str(), "vne", 0, temp) == 0) {
    return false;
  }
  bool ok;
  {
    Handle file(CreateFileA(temp, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    // Share mode 0 keeps any other opener out while the content is written and flushed to the
    // disk.
    ok = file.valid() && WriteAll(file.get(), content) && FlushFileBuffers(file.get()) != 0;
    // Close runs whenever the handle is valid, even after a failed write, so the temporary file is
    // shut before it is replaced, moved or deleted. A failed close also fails the whole rewrite.
    ok = file.valid() && file.Close() && ok;
  }
  if (ok) {
    if (exists) {
      ok = ::ReplaceFileA(path.c_str(), temp, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                          nullptr) != 0;
    } else {
      // Without MOVEFILE_REPLACE_EXISTING the move fails if a file has appeared at path since the
      // check, and that file is left alone.
      ok = MoveFileExA(temp, path.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    }
  }
  if (!ok) {
    // Every failure after the temporary file was created removes it again.
    DeleteFileA(temp);
  }
  return ok;
}

OsVersionRaw Win32System::GetVersion() {
  OsVersionRaw raw;
  OSVERSIONINFOA info;
  std::memset(&info, 0, sizeof info);
  info.dwOSVersionInfoSize = sizeof info;  // 148 bytes
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  // On failure raw is returned as constructed, and ok is never set to true.
  if (!GetVersionExA(&info)) {
    return raw;
  }
#pragma GCC diagnostic pop
  raw.ok = true;
  raw.platformId = static_cast<int>(info.dwPlatformId);
  raw.major = info.dwMajorVersion;
  raw.minor = info.dwMinorVersion;
  return raw;
}

std::string Win32System::SystemDirectory() {
  char buffer[255] = {};
  const UINT n = GetSystemDirectoryA(buffer, sizeof buffer);
  // A length above the buffer is the size it would have needed: nothing was written.
  if (n == 0 || n >= sizeof buffer) {
    return {};
  }
  return std::string(buffer, n);
}

bool Win32System::CopyFileOver(const std::string &source, const std::string &target) {
  return CopyFileA(source.c_str(), target.c_str(), FALSE) != 0;
}

bool Win32System::FileExists(const std::string &path) {
  if (path.empty() || HasWildcard(path)) {
    return false;
  }
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool Win32System::ReadFile(const std::string &path, std::string &content) {
  return ReadWholeFile(path, content);
}

ReadOutcome Win32System::ReadFileUpTo(const std::string &path, uint64_t limit, std::string &content,
                                      uint64_t &size) {
  return ::vane::ReadFileUpTo(path, limit, content, size);
}

bool Win32System::ReplaceFile(const std::string &path, const std::string &content) {
  return ReplaceFileAtomically(path, content);
}

bool Win32System::StartProgram(const std::string &path) {
  if (!FileExists(path)) {
    return false;
  }
  STARTUPINFOA startup;
  std::memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  // The command line is the quoted program name alone; the application name fixes which file
  // runs, so no search can pick another one.
  std::string commandLine = "\"" + path + "\"";
  // CreateProcessA may write into its command line, so it is given the string's own modifiable
  // buffer.
  if (!CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &process)) {
    return false;
  }
  // Both handles are closed at once, since the started program is not waited for.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

std::string Win32System::ProgramFolder() {
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    // GetModuleFileNameA returns the buffer size when it had to truncate, so only a count below
    // the size is the whole name. Otherwise the buffer doubles, from 260 to 520 to 1040, and the
    // call is tried again.
    const DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) {
      return CurrentDirectory();
    }
    if (n < buffer.size()) {
      const std::string exe(buffer.data(), n);
      const size_t cut = exe.find_last_of("\\/");
      // A failed lookup, or a name without a separator, falls back to the current directory.
      return cut == std::string::npos ? CurrentDirectory() : exe.substr(0, cut);
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string Win32System::CurrentDirectory() {
  // Called with no buffer, the function returns the length including the terminating zero; the
  // second call returns the length without it.
  const DWORD needed = GetCurrentDirectoryA(0, nullptr);
  if (needed == 0) {
    return ".";
  }
  std::string dir(needed, '\0');
  const DWORD n = GetCurrentDirectoryA(needed, dir.data());
  // A result at or above needed means the directory grew between the two calls, and "." is
  // returned then.
  if (n == 0 || n >= needed) {
    return ".";
  }
  dir.resize(n);
  return dir;
}

std::string Win32System::JoinPath(const std::string &folder, const std::string &name) {
  if (folder.empty()) {
    return name;
  }
  // A backslash is added only when the folder lacks a trailing separator. For example, "C:\cfg"
  // with "a.dat" gives "C:\cfg\a.dat", while "C:\" gives "C:\a.dat".
  if (folder.back() == '\\' || folder.back() == '/') {
    return folder + name;
  }
  return folder + "\\" + name;
}

bool Win32System::ReadMachineRegistry(const std::string &key, const std::string &value,
                                      std::string &text) {
  // Read rights only: a standard user may read the local machine's keys but not change them,
  // and an opening that asked for more would fail for everyone but an administrator.
  HKEY opened = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) {
    return false;
  }
  char buffer[1024];
  DWORD type = 0;
  // size is in bytes and holds the data's length on return. A value longer than the buffer makes
  // the query fail, and with it this call.
  DWORD size = sizeof buffer;
  const LONG result = RegQueryValueExA(opened, value.c_str(), nullptr, &type,
                                       reinterpret_cast<BYTE *>(buffer), &size);
  RegCloseKey(opened);
  if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return false;
  }
  // The stored text need not end with a zero; it ends at the first one.
  std::string found(buffer, size);
  // find returns npos when there is no zero, and min then keeps the full size.
  found.resize(std::min(found.find('\0'), found.size()));
  if (type == REG_EXPAND_SZ) {
    char expanded[1024];
    // ExpandEnvironmentStringsA returns the length it needs, including the zero. A result above
    // the buffer size means nothing usable was written.
    const DWORD n = ExpandEnvironmentStringsA(found.c_str(), expanded, sizeof expanded);
    if (n == 0 || n > sizeof expanded) {
      return false;
    }
    found = expanded;
  }
  text = found;
  return true;
}

}  // namespace vane
