// What vanectl prints as JSON: a compact object with one setting a line, which scripts and diffs
// of listings rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "settings/settings_catalogue.h"
#include "vanectl/output.h"
#include "virtualreader/firmware.h"

namespace vane::ctl {
namespace {

using settings::ReaderFamily;

TEST(VanectlOutput, TheJsonListingHasOneSettingALineAndEscapesControlCharacters) {
  std::vector<uint8_t> bytes = FactoryConfigMemory();
  bytes[3] = 0x1F;  // the first character of the data preamble
  std::ostringstream out;
  PrintListing(out, ReaderFamily::Fw200, bytes, true);
  const std::string json = out.str();
  EXPECT_EQ(json.rfind("{\"firmware\":\"2.00\",\"settings\":[\n{\"group\":", 0), 0u) << json;
  EXPECT_EQ(json.substr(json.size() - 5), "}\n]}\n");
  const size_t settings = settings::Describe(ReaderFamily::Fw200, bytes).size();
  EXPECT_EQ(static_cast<size_t>(std::count(json.begin(), json.end(), '\n')), settings + 2);
  EXPECT_NE(json.find("\"setting\":\"Msr Data Preamble\",\"value\":\"\\u001f"), std::string::npos)
      << json;
}

}  // namespace
}  // namespace vane::ctl
