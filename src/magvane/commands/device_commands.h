#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "magvane/channel/transaction.h"
#include "magvane/model/config_tables.h"
#include "platform/dialogs.h"
#include "platform/system.h"

namespace vane::magvane {

// Command codes of the reader's microcontroller and their fixed parameters.
inline constexpr uint8_t kCmdDetect = 0x78;        // answers one byte
inline constexpr uint8_t kCmdVersion = 0x7A;       // answers the 26-byte version text
inline constexpr uint8_t kCmdBlockRead = 0x74;     // answers 128 configuration bytes
inline constexpr uint8_t kCmdBlockProgram = 0x75;  // raw data bytes follow the frame
inline constexpr uint8_t kCmdDefaultSet = 0x60;    // loads the default set named by a letter
inline constexpr uint8_t kReaderDefaultSet = 'D';  // the reader's own OPOS/JavaPOS default set
inline constexpr int kVersionBytes = 26;
inline constexpr int kBlockBytes = 128;
inline constexpr int32_t kDetectReleases = 2;
inline constexpr int32_t kVersionReleases = 52;
inline constexpr int32_t kBlockReleases = 256;
inline constexpr int kProgramCount = 256;           // WriteConfigBlock sends cells 0 to 256
inline constexpr uint32_t kProgramSettleMs = 2000;  // pause after programming

inline constexpr const char *kVersion190 = "1.90";
inline constexpr const char *kMakerPrefix = "QUENLOR";
// The file magvane hands a 1.7 reader over to, in its own folder. Windows starts a program only
// by its full file name when the name is given as the application.
#ifdef _WIN32
inline constexpr const char *kEepvaneName = "eepvane.exe";
#else
inline constexpr const char *kEepvaneName = "eepvane";
#endif
inline constexpr const char *kCantReadVersion = "Can't Read the Version from Device ";
inline constexpr const char *kReadVersionTitle = "Read MSR Firmware Version";

// True when the device answered the detection command.
bool DetectDevice(TransactionEngine &engine);
// The 26 characters of the version reply, or empty when the read failed.
std::string ReadFirmwareVersion(TransactionEngine &engine);
// Characters 23 to 26 (counting from 1) are exactly "1.90".
bool IsVersion190(const std::string &versionText);
// The version text as the main menu's label shows it: a leading "QUENLOR" (exact case) dropped.
std::string VersionForDisplay(const std::string &versionText);

// The launcher's part in the connect sequence and the mode buttons.
class ConnectSteps {
 public:
  virtual ~ConnectSteps() = default;
  virtual void ShowMainMenu() = 0;
  virtual void CloseLauncher() = 0;
  // Ends magvane at once, without questions.
  virtual void Quit() = 0;
};

enum class ConnectOutcome { MainMenu, HandedOver, Refused };

// Starts eepvane from the program folder (never by a bare name); when it cannot be started,
// says so in an error box. Then magvane ends through steps.Quit().
void HandOverToEepvane(System &system, Dialogs &dialogs, ConnectSteps &steps);
// Sets the layout for a firmware without asking the reader, shows the main menu and closes the
// launcher (the launcher's "v200" and "v190").
void SelectMode(ConfigTables &tables, bool fw200, ConnectSteps &steps);
// The connect's talk with the reader: two detections, of which the second decides, then the
// version read into versionText (empty when it failed). False when the second detection got no
// answer; versionText is left as it was then.
bool DetectFirmware(TransactionEngine &engine, std::string &versionText);
// "Connect to Msr": two detections, of which the second decides; then the version read and the
// layout, or the hand-over to eepvane.
ConnectOutcome FirmwareConnect(TransactionEngine &engine, ConfigTables &tables,
                               std::string &versionText, System &system, Dialogs &dialogs,
                               ConnectSteps &steps);

// One block of 128 configuration bytes from address (0 or 128) into ReplyBytes[0..127].
bool ReadConfigBlock(TransactionEngine &engine, int address);
// Both blocks; true when both arrived. On failure out is unspecified.
bool ReadAllBlocks(TransactionEngine &engine, std::array<uint8_t, 256> &out);
// The main menu's read into ConfigImage (clear, fill, flags, DeviceSettings). A failed read
// changes nothing.
bool ReadDeviceConfig(TransactionEngine &engine, ConfigTables &tables);
// The settings window's read into MsrTable[0..255]. A failed read changes nothing.
bool uploadfrommsr_Click(TransactionEngine &engine, ConfigTables &tables);

// Programs table cells 0 to count (count + 1 bytes) from device address. False only when the
// transaction was refused (engine busy, table too short); the device never acknowledges.
bool WriteConfigBlock(TransactionEngine &engine, int address, std::span<const int32_t> table,
                      int count);
// Sends command code with one parameter; false only when refused.
bool WriteSetting(TransactionEngine &engine, int code, int value);

}  // namespace vane::magvane
