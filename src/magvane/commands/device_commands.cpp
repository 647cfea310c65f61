/*
 * Builds the reader's command frames on the TransactionEngine queue and runs them. Each command
 * resets the engine, queues its frame and runs awaiting two key releases per reply byte, after
 * which DecodeReplyBytes joins each pair of release codes into one byte of ReplyBytes. Writes
 * await nothing and succeed unless refused or given too short a table, since the reader never
 * acknowledges. The connect chains two detections and a version read, then sets the layout or
 * hands over to eepvane.
 */
#include "magvane/commands/device_commands.h"

#include <initializer_list>

#include "common/protocol.h"

namespace vane::magvane {

namespace {

// 0xE7, the guard pair, a prefixed pair per code and parameter byte, 0xE6.
void QueueFrame(TransactionEngine &engine, std::initializer_list<int32_t> bytes) {
  // Write results go unchecked here: one that does not fit marks the engine, so the next
  // RunTransaction refuses the whole frame. A frame of n bytes takes 2n + 4 writes.
  engine.QueuePortWrite(kKbdDataPort, kFrameIntroducer, 1);
  engine.QueuePortWrite(kKbdDataPort, kGuardPair[0], 1);
  engine.QueuePortWrite(kKbdDataPort, kGuardPair[1], 1);
  for (int32_t b : bytes) {
    engine.QueuePortWrite(kKbdDataPort, kDataPrefix, 1);
    engine.QueuePortWrite(kKbdDataPort, b, 1);
  }
  engine.QueuePortWrite(kKbdDataPort, kFrameEnd, 1);
}

}  // namespace

bool DetectDevice(TransactionEngine &engine) {
  // Started from the message loop during another transaction: its capture must stay intact.
  if (engine.InTransaction()) {
    return false;
  }
  engine.ResetTransaction();
  QueueFrame(engine, {kCmdDetect, 0x04, 0x00, 0x01});
  // ResetTransaction clears only the release cells below 101; this widens the clearing to the
  // first 128.
  for (int i = 0; i < 128; ++i) {
    engine.Capture.ReleaseCodes[i] = 0;
  }
  // Two releases carry the single answer byte, one nibble each.
  return engine.RunTransaction(kDetectReleases);
}

std::string ReadFirmwareVersion(TransactionEngine &engine) {
  engine.ResetTransaction();
  QueueFrame(engine, {kCmdVersion, 0x00, 0x40, kVersionBytes});
  if (!engine.RunTransaction(kVersionReleases)) {
    return {};
  }
  engine.DecodeReplyBytes(kVersionBytes);
  return std::string(engine.ReplyBytes.begin(), engine.ReplyBytes.begin() + kVersionBytes);
}

bool IsVersion190(const std::string &versionText) {
  // These are zero-based positions 22 to 25. A shorter text, such as the empty one from a failed
  // read, is never 1.90.
  return versionText.size() >= 26 && versionText.compare(22, 4, kVersion190) == 0;
}

std::string VersionForDisplay(const std::string &versionText) {
  const std::string prefix = kMakerPrefix;
  if (versionText.compare(0, prefix.size(), prefix) == 0) {
    return versionText.substr(prefix.size());
  }
  return versionText;
}

void HandOverToEepvane(System &system, Dialogs &dialogs, ConnectSteps &steps) {
  // From the program's own folder: a bare name would run whatever the current folder holds.
  const std::string path = system.JoinPath(system.ProgramFolder(), kEepvaneName);
  if (!system.StartProgram(path)) {
    dialogs.MessageBox("Can't start eepvane: " + path, "Error", Icon::Error, Buttons::Ok);
  }
  steps.Quit();
}

void SelectMode(ConfigTables &tables, bool fw200, ConnectSteps &steps) {
  tables.SetLayout(fw200);
  steps.ShowMainMenu();
  steps.CloseLauncher();
}

bool DetectFirmware(TransactionEngine &engine, std::string &versionText) {
  // The first detection only wakes things up (its wait loads the main menu); the second decides.
  DetectDevice(engine);
  if (!DetectDevice(engine)) {
    return false;
  }
  versionText = ReadFirmwareVersion(engine);
  return true;
}

ConnectOutcome FirmwareConnect(TransactionEngine &engine, ConfigTables &tables,
                               std::string &versionText, System &system, Dialogs &dialogs,
                               ConnectSteps &steps) {
  return IfIdle(engine.Operations(), ConnectOutcome::Refused, [&]() -> ConnectOutcome {
    if (!DetectFirmware(engine, versionText)) {
      HandOverToEepvane(system, dialogs, steps);
      return ConnectOutcome::HandedOver;
    }
    // Any text without 1.90 at those positions, including an empty one from a failed version read,
    // picks the fw200 layout.
    SelectMode(tables, !IsVersion190(versionText), steps);
    return ConnectOutcome::MainMenu;
  });
}

bool ReadConfigBlock(TransactionEngine &engine, int address) {
  engine.ResetTransaction();
  QueueFrame(engine, {kCmdBlockRead, address, kBlockBytes});
  if (!engine.RunTransaction(kBlockReleases)) {
    return false;
  }
  engine.DecodeReplyBytes(kBlockBytes);
  return true;
}

bool ReadAllBlocks(TransactionEngine &engine, std::array<uint8_t, 256> &out) {
  for (int block = 0; block < 2; ++block) {
    // The addresses are 0 and 128, and each block is copied out before the next read reuses
    // ReplyBytes.
    if (!ReadConfigBlock(engine, block * kBlockBytes)) {
      return false;
    }
    for (int i = 0; i < kBlockBytes; ++i) {
      out[block * kBlockBytes + i] = engine.ReplyBytes[i];
    }
  }
  return true;
}

bool ReadDeviceConfig(TransactionEngine &engine, ConfigTables &tables) {
  // Both blocks first: half a configuration, or stale reply bytes, must never reach the image.
  std::array<uint8_t, 256> bytes{};
  if (!ReadAllBlocks(engine, bytes)) {
    return false;
  }
  tables.TakeDeviceBytes(bytes);
  return true;
}

bool uploadfrommsr_Click(TransactionEngine &engine, ConfigTables &tables) {
  std::array<uint8_t, 256> bytes{};
  if (!ReadAllBlocks(engine, bytes)) {
    return false;
  }
  for (int i = 0; i < 256; ++i) {
    tables.MsrTable[i] = bytes[i];
  }
  return true;
}

bool WriteConfigBlock(TransactionEngine &engine, int address, std::span<const int32_t> table,
                      int count) {
  // Cells 0 to count are sent, so the table needs count + 1 cells: kProgramCount 256 needs 257.
  if (count < 0 || static_cast<size_t>(count) >= table.size()) {
    return false;
  }
  engine.ResetTransaction();
  QueueFrame(engine, {kCmdBlockProgram, address, count});
  // The data bytes follow the frame's end byte without prefixes, and at width 1 only each cell's
  // low byte reaches the port.
  for (int i = 0; i <= count; ++i) {
    engine.QueuePortWrite(kKbdDataPort, table[i], 1);
  }
  // With 0 awaited the run returns false regardless, so only a refusal counts as failure, and an
  // overflowed queue is one.
  engine.RunTransaction(0);
  return !engine.LastRunRefused();
}

bool WriteSetting(TransactionEngine &engine, int code, int value) {
  engine.ResetTransaction();
  // Code and value go out as the frame's two prefixed bytes, eight writes in all.
  QueueFrame(engine, {code, value});
  engine.RunTransaction(0);
  return !engine.LastRunRefused();
}

}  // namespace vane::magvane
