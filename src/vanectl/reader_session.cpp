#include "vanectl/reader_session.h"

#include "common/driver_setup.h"
#include "eepvane/commands/read_back.h"
#include "eepvane/model/eeprom_family.h"

namespace vane::ctl {

using settings::ReaderFamily;

namespace {

// Eepvane's waiting dialog reports keys caught of a read and items written of a whole-image
// write; the line says which.
class EepvaneProgress : public WaitingView {
 public:
  explicit EepvaneProgress(ProgressLine &line) : line_(line) {}
  void Show() override {}
  void Close() override { line_.Close(); }
  void SetProgress(int done, int total) override {
    line_.SetUnit(total == eepvane::kWriteItemCount ? "items written" : "keys caught");
    line_.SetProgress(done, total);
  }

 private:
  ProgressLine &line_;
};

}  // namespace

ReaderSession::ReaderSession(Platform &platform, CliDialogs &dialogs, ProgressLine &progress)
    : platform_(platform),
      dialogs_(dialogs),
      progress_(progress),
      magvane_(platform),
      eepvane_(platform, [] {}) {
  magvane_.Engine.WriteDelayMs = magvane::kRunningWriteDelayMs;
  magvane_.Engine.SetProgress([this](int done, int total) {
    progress_.SetUnit(magvane_.Engine.WaitPending ? "keys caught" : "bytes sent");
    progress_.SetProgress(done, total);
  });
}

ReaderSession::~ReaderSession() {
  eepvane_.SetWaitingView(nullptr);
}

SessionStatus ReaderSession::Connect() {
  if (!ProbePortAccess(platform_.port)) {
    return SessionStatus::NoAccess;
  }
  const bool answered = magvane_.DetectFirmware();
  progress_.Close();
  if (answered) {
    versionText_ = magvane_.VersionText;
    if (versionText_.empty()) {
      return SessionStatus::Stopped;
    }
    family_ = magvane_.Family();
    return SessionStatus::Ok;
  }

  // Eepvane's start: the port stays open for the rest of the run, and the first read tells
  // whether a 1.7 reader is there.
  if (!platform_.port.InitializeWinIo()) {
    return SessionStatus::NoAccess;
  }
  bool read = false;
  {
    EepvaneProgress view(progress_);
    eepvane_.SetWaitingView(&view);
    read = eepvane_.Startup();
    eepvane_.SetWaitingView(nullptr);
  }
  progress_.Close();
  if (!read) {
    return SessionStatus::NoReader;
  }
  family_ = ReaderFamily::Fw17;
  versionText_ = eepvane_.Transfer.FirmwareText();
  eepromFresh_ = true;
  return SessionStatus::Ok;
}

SessionStatus ReaderSession::Read(std::vector<uint8_t> &bytes) {
  if (family_ != ReaderFamily::Fw17) {
    std::array<uint8_t, 256> held{};
    const magvane::DeviceResult result = magvane_.ReadReaderBytes(held);
    progress_.Close();
    if (result != magvane::DeviceResult::Ok) {
      return SessionStatus::Stopped;
    }
    bytes.assign(held.begin(), held.end());
    return SessionStatus::Ok;
  }
  if (!eepromFresh_) {
    EepvaneProgress view(progress_);
    eepvane_.SetWaitingView(&view);
    eepvane_.Operations.Read();
    eepvane_.SetWaitingView(nullptr);
    progress_.Close();
    if (!eepvane_.Model.ImageValid) {
      return SessionStatus::Stopped;
    }
    eepromFresh_ = true;
  }
  bytes = HeldEeprom();
  return SessionStatus::Ok;
}

SessionStatus ReaderSession::Program(const ConfigFile &file) {
  dialogs_.Take();
  if (family_ != ReaderFamily::Fw17) {
    // As after "Open MSR configuration File": the image from the file, its MSR area in MsrTable.
    magvane_.Tables.ConfigImage = file.cells;
    magvane_.Tables.DeviceSettings();
    magvane_.Tables.SettingsInvented = false;
    magvane_.ProgramDevice();
    progress_.Close();
    return SessionStatus::Ok;
  }
  // As after eepvane's settings file was loaded: the image, shown in the rows, then the write.
  eepvane::EepromModel &model = eepvane_.Model;
  for (int i = 0; i < eepvane::kImageBytes; ++i) {
    model.EepromImage[static_cast<size_t>(i)] = file.image[static_cast<size_t>(i)];
  }
  model.ShowImage();
  model.ImageValid = true;
  model.ImageOnly = true;
  eepromFresh_ = false;
  EepvaneProgress view(progress_);
  eepvane_.SetWaitingView(&view);
  // The command verifies on its own terms (and not at all with its switch off).
  eepvane_.Operations.VerifyAfterWrite = false;
  eepvane_.Operations.Write(true);
  eepvane_.SetWaitingView(nullptr);
  progress_.Close();
  // The write's only error is bytes the controller never took.
  return dialogs_.TakeErrors().empty() ? SessionStatus::Ok : SessionStatus::Stopped;
}

settings::Verification ReaderSession::Verify() {
  settings::Verification v;
  if (family_ != ReaderFamily::Fw17) {
    v = magvane::VerifyMsrProgram(magvane_.Engine, family_, HeldMsr());
  } else {
    EepvaneProgress view(progress_);
    eepvane_.SetWaitingView(&view);
    v = eepvane::VerifyEepromWrite(eepvane_.Transfer, HeldEeprom());
    eepvane_.SetWaitingView(nullptr);
  }
  progress_.Close();
  return v;
}

SessionStatus ReaderSession::Reset(std::vector<uint8_t> &bytes) {
  dialogs_.Take();
  if (family_ != ReaderFamily::Fw17) {
    // The default-set preset; its question whether to read back is answered yes.
    const magvane::DeviceResult result = magvane_.ApplyPreset(magvane::PresetChoice::ReaderDefault);
    progress_.Close();
    if (result != magvane::DeviceResult::Ok) {
      return SessionStatus::Stopped;
    }
    bytes = HeldMsr();
    return SessionStatus::Ok;
  }
  EepvaneProgress view(progress_);
  eepvane_.SetWaitingView(&view);
  eepvane_.Operations.Reset(false);
  eepvane_.SetWaitingView(nullptr);
  progress_.Close();
  eepromFresh_ = eepvane_.Model.ImageValid;
  if (!eepromFresh_) {
    return SessionStatus::Stopped;
  }
  bytes = HeldEeprom();
  return SessionStatus::Ok;
}

// What the programs hold as the reader's configuration, in the catalogue's bytes.
std::vector<uint8_t> ReaderSession::HeldMsr() const {
  return magvane::MsrBytes(magvane_.Tables.MsrTable);
}

std::vector<uint8_t> ReaderSession::HeldEeprom() const {
  return eepvane::EepromBytes(eepvane_.Model.EepromImage);
}

}  // namespace vane::ctl
