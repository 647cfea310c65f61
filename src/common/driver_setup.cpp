/*
 * Reads the platform's version into a display name and key-stack family, and prepares port access.
 * InstallDriverFiles copies each missing driver file from the program folder under its working
 * name, then initializes port I/O. If that fails, it copies the version-3 files again into the
 * current directory and tries once more. ProbePortAccess and CenterWindow are small helpers used
 * beside it.
 */
#include "common/driver_setup.h"

namespace vane {

// A failed query returns a default OsVersion; an unknown platform id keeps the major and minor
// numbers but sets no name or family.
OsVersion QueryOsVersion(System &system) {
  OsVersion v;
  OsVersionRaw raw = system.GetVersion();
  if (!raw.ok) {
    return v;
  }
  v.OsMajor = static_cast<int16_t>(raw.major);
  v.OsMinor = static_cast<int16_t>(raw.minor);
  switch (raw.platformId) {
    case kPlatformWin32s:
      v.OsName = "Windows " + std::to_string(raw.major) + "." + std::to_string(raw.minor);
      v.family = KeyStackFamily::Layered;
      break;
    case kPlatformWin9x:
      v.OsName = "Windows 98";
      v.family = KeyStackFamily::Direct;
      break;
    case kPlatformWinNt:
      v.OsName = "Windows NT";
      v.family = KeyStackFamily::Layered;
      break;
    case kPlatformPosix:
      v.OsName = raw.selfName;
      v.family = KeyStackFamily::Direct;
      break;
    default:
      break;
  }
  return v;
}

std::string SystemDirectory(System &system) {
  std::string dir = system.SystemDirectory();
  // Only trailing separators go, and a single-character path such as "/" is kept; "C:\Windows\"
  // becomes "C:\Windows".
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) {
    dir.pop_back();
  }
  return dir;
}

namespace {

struct DriverFileStep {
  bool inSystemDirectory;  // looked for in the system directory, else in the program folder
  const char *lookedFor;
  const char *source;  // in the program folder
};

// The library files ship under extension-less names and are copied to their working names.
constexpr DriverFileStep kDriverFileSteps[] = {
    {false, "winio.dll", "winiodll"},   {false, "winio.sys", "winiosys"},
    {true, "winio.dll", "winiodll"},    {true, "winio.sys", "winiosys"},
    {false, "winio3.dll", "winiodll3"}, {false, "winio3.sys", "winiosys3"},
    {true, "winio3.dll", "winiodll3"},  {true, "winio3.sys", "winiosys3"},
    {true, "winio.vxd", "winio.vxd"},
};

}  // namespace

bool InstallDriverFiles(System &system, PortIo &port) {
  const std::string programFolder = system.ProgramFolder();
  const std::string systemDir = SystemDirectory(system);
  // A step is skipped when its working name already exists in its folder; each file is tried in
  // the program folder first, then in the system directory.
  for (const auto &step : kDriverFileSteps) {
    const std::string &folder = step.inSystemDirectory ? systemDir : programFolder;
    if (system.FileExists(system.JoinPath(folder, step.lookedFor))) {
      continue;
    }
    const std::string source = system.JoinPath(programFolder, step.source);
    // Program-folder targets are bare names, resolved against the current directory. Only
    // sources that exist are copied: a platform without these drivers has nothing to install.
    const std::string target =
        step.inSystemDirectory ? system.JoinPath(systemDir, step.lookedFor) : step.lookedFor;
    if (system.FileExists(source)) {
      // The copy's result is not checked: the InitializeWinIo calls that follow decide success.
      system.CopyFileOver(source, target);
    }
  }
  if (port.InitializeWinIo()) {
    return true;
  }
  // These copies overwrite whatever is there, even when the targets already exist, before the
  // second and last attempt.
  const char *fallback[][2] = {{"winiosys3", "winio3.sys"}, {"winiodll3", "winio3.dll"}};
  for (const auto &f : fallback) {
    const std::string source = system.JoinPath(programFolder, f[0]);
    if (system.FileExists(source)) {
      system.CopyFileOver(source, f[1]);
    }
  }
  return port.InitializeWinIo();
}

// Initializes and at once shuts down again, so a true result leaves the port closed.
bool ProbePortAccess(PortIo &port) {
  if (port.InitializeWinIo()) {
    port.ShutdownWinIo();
    return true;
  }
  return false;
}

// Integer division truncates, so a window larger than the screen gets a negative offset: 800 wide
// on 640 gives -80.
Placement CenterWindow(int screenWidth, int screenHeight, int windowWidth, int windowHeight) {
  return {(screenWidth - windowWidth) / 2, (screenHeight - windowHeight) / 2};
}

}  // namespace vane
