/*
 * Checks how StartSystemInformation finds and starts the system information tool over a
 * FakeSystem. The first registry value names a program, which is started as it stands. Otherwise
 * the second value names a folder, in which MSINFO32.EXE must exist. Each case sets the registry,
 * whether the tool file exists and whether starting succeeds, then compares the result and the
 * list of started programs.
 */
#include "common/system_information.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/fake_system.h"
#include "support/support.h"

namespace vane {
namespace {

constexpr const char *kPathValue = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO\\PATH";
constexpr const char *kFolderValue = "SOFTWARE\\Microsoft\\Shared Tools Location\\MSINFO";

struct SysInfoCase {
  const char *name;
  std::map<std::string, std::string> registry;
  bool folderHoldsTheTool;  // MSINFO32.EXE exists in the folder the second value names
  bool startSucceeds;
  const char *started;  // "" for no start
  bool result;
};

class SystemInformationTest : public ::testing::TestWithParam<SysInfoCase> {};

TEST_P(SystemInformationTest, StartsTheToolTheRegistryNames) {
  const SysInfoCase &c = GetParam();
  test::TempFolder folder;
  FakeSystem system(folder.path());
  system.registry = c.registry;
  system.startSucceeds = c.startSucceeds;
  if (c.folderHoldsTheTool) {
    system.WriteFile(folder.File("tools") + "\\MSINFO32.EXE", "");
  }
  // A registry value reading <tools> is replaced by the temporary folder's tools path, which is
  // only known at run time.
  for (auto &[key, value] : system.registry) {
    if (value == "<tools>") {
      value = folder.File("tools");
    }
  }
  EXPECT_EQ(StartSystemInformation(system), c.result);
  // An empty started text expects no start at all; <tool> expects the full path of MSINFO32.EXE in
  // that folder.
  const std::vector<std::string> want =
      *c.started == 0 ? std::vector<std::string>{}
                      : std::vector<std::string>{c.started == std::string("<tool>")
                                                     ? folder.File("tools") + "\\MSINFO32.EXE"
                                                     : c.started};
  EXPECT_EQ(system.started, want);
}

// In the last case the tool sits in its folder, but no registry value names that folder, so
// nothing starts and the result is false.
INSTANTIATE_TEST_SUITE_P(
    AboutBox, SystemInformationTest,
    ::testing::Values(
        SysInfoCase{"NamedProgram",
                    {{kPathValue, "C:\\tools\\info.exe"}},
                    false,
                    true,
                    "C:\\tools\\info.exe",
                    true},
        // The program the first value names wins even when it does not start.
        SysInfoCase{"NamedProgramThatFailsEndsTheSearch",
                    {{kPathValue, "C:\\tools\\info.exe"}, {kFolderValue, "<tools>"}},
                    true,
                    false,
                    "C:\\tools\\info.exe",
                    false},
        SysInfoCase{
            "ToolInTheNamedFolder", {{kFolderValue, "<tools>"}}, true, true, "<tool>", true},
        SysInfoCase{
            "NamedFolderWithoutTheTool", {{kFolderValue, "<tools>"}}, false, true, "", false},
        SysInfoCase{"NoRegistryEntries", {}, true, true, "", false}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vane
