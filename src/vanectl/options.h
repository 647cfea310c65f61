/*
 * Holds what the command line parsed into: the command and its operands, output and safety
 * switches, an optional layout family, and per-track values kept in three-slot arrays.
 */
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "settings/settings_catalogue.h"
#include "vanectl/cli_runtime.h"

namespace vane::ctl {

// What the arguments ask for.
struct Options {
  RuntimeOptions runtime;
  bool quiet = false;
  bool help = false;
  std::string command;
  std::vector<std::string> operands;
  std::string output;
  bool json = false;
  bool noVerify = false;
  bool noHistory = false;
  // Empty unless a layout was asked for.
  std::optional<settings::ReaderFamily> layout;
  std::array<std::optional<std::string>, 3> tracks;
  std::array<bool, 3> unreadable{};
  std::string hostLayout;
};

}  // namespace vane::ctl
