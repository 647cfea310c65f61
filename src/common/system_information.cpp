#include "common/system_information.h"

#include <string>

namespace vane {

bool StartSystemInformation(System &system) {
  std::string path;
  if (system.ReadMachineRegistry("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", path)) {
    // The named program is the answer; one that does not start is not looked for elsewhere.
    return system.StartProgram(path);
  }
  std::string folder;
  if (!system.ReadMachineRegistry("SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO", folder)) {
    return false;
  }
  const std::string file = folder + "\\MSINFO32.EXE";
  return system.FileExists(file) && system.StartProgram(file);
}

}  // namespace vane
