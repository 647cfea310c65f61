#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/native.h"
#include "support/support.h"

namespace vane::test {

// The native back-end's system services over a temporary folder, for the tests of the System
// seam: the suite all back-ends share and each back-end's own tests.
class SystemFixture : public ::testing::Test {
 protected:
  // Bytes no text routine would carry through unharmed.
  static inline const std::string kOld{"old\0\r\n\xFF contents", 17};

  std::string Put(const std::string &name, const std::string &content) {
    WriteWholeFile(tmp.File(name), content);
    return tmp.File(name);
  }
  // The names in the folder, so that a test sees what an operation left beside its file.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(tmp.path())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  TempFolder tmp;
  NativeSystem system;
};

}  // namespace vane::test
