#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eepvane/app/eepvane_app.h"
#include "magvane/app/magvane_app.h"
#include "platform/platform.h"
#include "settings/settings_catalogue.h"
#include "settings/verification.h"
#include "vanectl/cli_dialogs.h"
#include "vanectl/config_file.h"
#include "vanectl/progress.h"

namespace vane::ctl {

enum class SessionStatus {
  Ok,
  NoAccess,  // the ports cannot be opened
  NoReader,  // nothing answered the connect
  Stopped,   // the reader answered the connect, then not any more
};

// One reader, connected as the launcher connects, and the operations of the windows that work
// on it, through the programs' own application objects: magvane's for 2.00 and 1.90 readers,
// eepvane's for 1.7 readers.
class ReaderSession {
 public:
  ReaderSession(Platform &platform, CliDialogs &dialogs, ProgressLine &progress);
  ~ReaderSession();
  ReaderSession(const ReaderSession &) = delete;
  ReaderSession &operator=(const ReaderSession &) = delete;

  // The launcher's connect: the port probe, two detections of which the second decides and the
  // version read; a reader that does not answer them is a 1.7 reader when eepvane's start-up
  // read gets its EEPROM.
  SessionStatus Connect();
  settings::ReaderFamily Family() const { return family_; }
  // The reader's answer to the version command, or eepvane's "Firmware Version 1.7".
  const std::string &VersionText() const { return versionText_; }

  // The configuration the reader holds (256 or 128 bytes).
  SessionStatus Read(std::vector<uint8_t> &bytes);
  // Programs the file (block program, or eepvane's whole-image write), as the windows do after
  // opening it. The file must fit the family.
  SessionStatus Program(const ConfigFile &file);
  // Reads the reader back and compares it with what the last Program sent, as the windows'
  // verification does (for a 1.7 reader only the settings the write sends).
  settings::Verification Verify();
  // The reader's own default (magvane's default-set preset, eepvane's reset), read back into
  // bytes.
  SessionStatus Reset(std::vector<uint8_t> &bytes);

 private:
  // The configuration bytes of magvane's MsrTable and of eepvane's image.
  std::vector<uint8_t> HeldMsr() const;
  std::vector<uint8_t> HeldEeprom() const;

  Platform &platform_;
  CliDialogs &dialogs_;
  ProgressLine &progress_;
  magvane::MagvaneApp magvane_;
  eepvane::EepvaneApp eepvane_;
  settings::ReaderFamily family_ = settings::ReaderFamily::Fw200;
  std::string versionText_;
  bool eepromFresh_ = false;  // eepvane's image holds what the reader holds
};

}  // namespace vane::ctl
