#pragma once

// <windows.h> for the suite's sources: without min/max macros, and without the A/W macros whose
// names the platform interfaces use as method names (System::ReplaceFile, Dialogs::MessageBox).
// The system functions are called by their ANSI names (ReplaceFileA, MessageBoxA).
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#undef ReplaceFile
#undef MessageBox
#undef CopyFile
#undef GetVersion
