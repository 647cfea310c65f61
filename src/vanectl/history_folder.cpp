/*
 * Builds the history folder path from the environment or the password database, without Qt.
 */
#include "vanectl/history_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace vane::ctl {

std::string DataHome() {
  const char *xdg = std::getenv("XDG_DATA_HOME");
  // A relative or empty XDG_DATA_HOME is ignored.
  if (xdg != nullptr && xdg[0] == '/') {
    return xdg;
  }
  std::string home;
  if (const char *env = std::getenv("HOME"); env != nullptr && env[0] != '\0') {
    home = env;
  } else if (const passwd *pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    home = pw->pw_dir;
  }
  return home + "/.local/share";
}

std::string HistoryFolder(settings::ReaderFamily family) {
  const char *program = family == settings::ReaderFamily::Fw17 ? "eepvane" : "magvane";
  return DataHome() + "/" + program + "/history";
}

}  // namespace vane::ctl
