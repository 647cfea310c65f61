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
  magvane::TransactionEngine &engine = magvane_.Engine;
  // The first detection only wakes the reader up; the second decides.
  magvane::DetectDevice(engine);
  const bool answered = magvane::DetectDevice(engine);
  progress_.Close();
  if (answered) {
    versionText_ = magvane::ReadFirmwareVersion(engine);
    progress_.Close();
    if (versionText_.empty()) {
      return SessionStatus::Stopped;
    }
    const bool fw200 = !magvane::IsVersion190(versionText_);
    magvane_.Tables.SetLayout(fw200);
    family_ = settings::FamilyForLayout(fw200);
    return SessionStatus::Ok;
  }

  // Eepvane's start: the port stays open for the rest of the run, and the first read tells
  // whether a 1.7 reader is there.
  if (!platform_.port.InitializeWinIo()) {
    return SessionStatus::NoAccess;
  }
  SessionStatus status = SessionStatus::NoReader;
  {
    EepvaneProgress view(progress_);
    eepvane_.SetWaitingView(&view);
    if (eepvane_.Transfer.ReadEepromImage()) {
      eepvane_.Model.UnpackReply();
      eepvane_.Model.ShowImage();
      eepvane_.Model.ImageValid = true;
      family_ = ReaderFamily::Fw17;
      versionText_ = eepvane_.Transfer.FirmwareText();
      eepromFresh_ = true;
      status = SessionStatus::Ok;
    }
    eepvane_.SetWaitingView(nullptr);
  }
  progress_.Close();
  return status;
}

std::vector<uint8_t> ReaderSession::EepromBytes() const {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < eepvane::kImageBytes; ++i) {
    bytes.push_back(static_cast<uint8_t>(eepvane_.Model.EepromImage[static_cast<size_t>(i)]));
  }
  return bytes;
}

SessionStatus ReaderSession::Read(std::vector<uint8_t> &bytes) {
  if (family_ != ReaderFamily::Fw17) {
    std::array<uint8_t, 256> held{};
    const bool ok = magvane::ReadAllBlocks(magvane_.Engine, held);
    progress_.Close();
    if (!ok) {
      return SessionStatus::Stopped;
    }
    bytes.assign(held.begin(), held.end());
    return SessionStatus::Ok;
  }
  if (!eepromFresh_) {
    EepvaneProgress view(progress_);
    eepvane_.SetWaitingView(&view);
    const bool ok = eepvane_.Transfer.ReadEepromImage();
    eepvane_.SetWaitingView(nullptr);
    progress_.Close();
    if (!ok) {
      return SessionStatus::Stopped;
    }
    eepvane_.Model.UnpackReply();
    eepvane_.Model.ShowImage();
    eepvane_.Model.ImageValid = true;
    eepromFresh_ = true;
  }
  bytes = EepromBytes();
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
    v = magvane::VerifyMsrProgram(magvane_.Engine, family_,
                                  magvane::MsrBytes(magvane_.Tables.MsrTable));
  } else {
    EepvaneProgress view(progress_);
    eepvane_.SetWaitingView(&view);
    v = eepvane::VerifyEepromWrite(eepvane_.Transfer,
                                   eepvane::EepromBytes(eepvane_.Model.EepromImage));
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
    bytes.clear();
    for (int i = 0; i < 256; ++i) {
      bytes.push_back(static_cast<uint8_t>(magvane_.Tables.MsrTable[static_cast<size_t>(i)]));
    }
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
  bytes = EepromBytes();
  return SessionStatus::Ok;
}

}  // namespace vane::ctl
