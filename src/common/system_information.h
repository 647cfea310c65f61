#pragma once

#include "platform/system.h"

namespace vane {

// Starts the system-information tool as the About box's "System Info...." does: the program
// the local machine's registry names under "SOFTWARE\Microsoft\Shared Tools\MSINFO" (value
// "PATH"); failing that, MSINFO32.EXE in the folder it names under "SOFTWARE\Microsoft\Shared
// Tools Location" (value "MSINFO") when that file exists. False when the tool was not started;
// the caller then says it is unavailable.
bool StartSystemInformation(System &system);

}  // namespace vane
