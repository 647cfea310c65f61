#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/keyboard_hook.h"
#include "platform/port_io.h"
#include "platform/system.h"

namespace vane {

// What a reader keeps across power cycles, and what its state file holds.
struct ReaderState {
  std::string firmware = "2.00";  // "2.00", "1.90" or "1.7"
  std::string version;  // 26-character version text (2.00/1.90); chars 23..26 are the number
  std::vector<uint8_t> memory;  // 256 configuration bytes (2.00/1.90) or 128 EEPROM bytes (1.7)
  // The faults= line as written (without its comment): switched on at start, kept by a save.
  std::string faults;
};

// The state a reader of this firmware leaves the factory with. An unknown firmware name gives a
// 2.00 reader.
ReaderState FactoryReaderState(const std::string &firmware);
// The human-editable state file's content (firmware=, version=, memory= lines, '#' comments).
// A line ends at LF; any CRs before it belong to the line end. A missing or empty key takes its
// factory value; a malformed one (a version of other than 26 characters or holding a control
// character, memory of the wrong size, an unknown firmware, faults holding a control character)
// too, and err gets a line "name:line: ..." that says what was refused.
ReaderState ParseReaderState(const std::string &content, const std::string &name,
                             std::ostream &err);
std::string FormatReaderState(const ReaderState &state);
// Reads the state file; a missing file is created with factory defaults. Refusals and faults=
// entries it does not know go to err (standard error by default).
ReaderState LoadReaderState(const std::string &path);
ReaderState LoadReaderState(const std::string &path, std::ostream &err);
// Replaces the file as a whole; false (the file as it was) when it cannot be written or the
// version or the faults hold a control character.
bool SaveReaderState(const std::string &path, const ReaderState &state);

// Faults a test can switch on to see how the programs cope.
struct ReaderFaults {
  bool libraryFails = false;  // InitializeWinIo answers false (no driver)
  bool silent = false;        // the firmware answers nothing
  int dropReplyKey =
      -1;  // index within the next reply of one key that is not typed (then resets to -1)
  std::vector<std::pair<int, KeyStroke>>
      strayKeys;  // typed before reply key #first of the next reply
  bool busyForever =
      false;          // the controller's input buffer never empties (status bit 0x02 stays set)
  int busyReads = 0;  // after each data-port write, this many status reads see the buffer full
  // dropReplyKey and strayKeys hold for every reply instead of only the next one.
  bool everyReply = false;
  // 2.00/1.90: block programs are taken but not stored; 1.7: setting and scan-code-mode frames
  // are ignored.
  bool ignoreProgram = false;
  // These bytes are stored with their lowest bit flipped whenever they are programmed or written.
  std::vector<int> corruptBytes;
};

// The faults a state file's faults= line switches on: a comma-separated list of
//   silent            the reader answers nothing
//   no-driver         the port library cannot be opened
//   drop-key=N        reply key N (from 0) of every reply is not typed
//   stray-key=N       an A key press is typed before reply key N of every reply
//   busy              the controller's input buffer never empties
//   busy=N            after each data-port write, N status reads see the buffer full
//   ignore-program    block programs (2.00/1.90) or setting frames (1.7) are not stored
//   corrupt=N         byte N is stored with its lowest bit flipped whenever it is written
// Blanks around entries are allowed, empty entries skipped. Returns the entries it did not
// understand; the others are applied to faults.
std::vector<std::string> ApplyFaultList(const std::string &list, ReaderFaults &faults);

class Firmware;

// A keyboard controller with a reader behind it: takes command frames on port 0x60 and types
// its replies as key releases through the key sink, in the clock's time.
class VirtualReader : public PortIo {
 public:
  // The faults of state.faults are switched on; entries it does not know are left out.
  VirtualReader(Clock &clock, KeySink &keys, ReaderState state);
  ~VirtualReader() override;
  VirtualReader(const VirtualReader &) = delete;
  VirtualReader &operator=(const VirtualReader &) = delete;

  // After every change of its memory the reader rewrites this file.
  void AttachStateFile(std::string path);
  const ReaderState &State() const;
  ReaderFaults &Faults();
  // Keypad reply keys report digit VKs (on) or navigation VKs (off).
  void SetNumLock(bool on);
  // The OS keyboard stack the replies pass through on their way to the program. A layered one
  // (the NT family) adds events of its own around a 1.7 reader's image reply: 30 before it, one
  // after the two version keys and one after the last key, each a release of a key without a
  // name (VK_NONAME, scan code 0). Direct, the default, adds nothing.
  void SetKeyStack(KeyStackFamily family);
  // Typing speed, default 8 ms per key.
  void SetKeyIntervalMs(uint32_t ms);
  // Every byte that reached port 0x60, in order.
  const std::vector<uint8_t> &DataWrites() const;
  void ClearDataWrites();
  int StatusReads() const;
  // Data-port writes that came while the status port still showed the input buffer full.
  int WritesWhileBusy() const;
  // True while reply keys are still to be typed.
  bool Replying() const;
  uint8_t MaskRegister() const;

  // PortIo: 0x60 write -> firmware; 0x64 read -> status; 0x21 read/write -> mask register.
  bool InitializeWinIo() override;
  void ShutdownWinIo() override;
  bool SetPortVal(uint16_t port, uint32_t value, int width) override;
  bool GetPortVal(uint16_t port, uint32_t &value, int width) override;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vane
