#pragma once
// The DNC machine configurations: one record per machine tool, the table the
// main window keeps of them and its stored form in the user's registry.

#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace corvelle::platform {
class RegistryStore;
}

namespace corvelle::dnc {

// Capability bits of MEntry::Funct.
inline constexpr int kFunctSend = 1;           // listed on the Send submenu
inline constexpr int kFunctReceive = 2;        // listed on the Receive submenu
inline constexpr int kFunctImmediateSend = 4;  // "Allow Immediate Send"

// Trigger numbers (index into MEntry::Trig).
enum TriggerNumber {
  kTrigSendStart = 0,
  kTrigSendReady = 1,
  kTrigSendStop = 2,
  kTrigSendDone = 3,
  kTrigReceiveStart = 4,
  kTrigReceiveReady = 5,
  kTrigReceiveStop = 6,
  kTrigReceiveDone = 7,
  kTrigStartSequence = 8,
  kTrigEndSequence = 9,
};
inline constexpr int kTriggerCount = 10;
inline constexpr int kTriggerLength = 4;  // characters; a fifth byte holds the NUL

// One trigger: up to four character codes, ended by the first NUL.
using Trigger = std::array<uint8_t, kTriggerLength + 1>;

// One machine configuration. A new entry has every number zero, every flag
// false, empty texts and ten empty triggers. Texts are 8-bit (Windows-1252).
struct MEntry {
  int32_t Funct = 0;
  std::string Name;
  std::string Extdn;
  int32_t Port = 0;
  int32_t Baud = 0;
  int32_t DataBits = 0;
  int32_t StopBits = 0;
  int32_t Parity = 0;     // 0 None, 1 Odd, 2 Even
  int32_t Handshake = 0;  // 0 None, 1 Xon/Xoff, 2 Hardware, 3 both
  int32_t Protocol = 0;   // 0 ASCII, 1 Xmodem, 2 Xmodem CRC, 3 1K Xmodem
  int32_t Eob = 0;        // 0 CR LF, 1 CR, 2 LF
  int32_t CharCode = 0;   // 0 ASCII, 1 EIA
  bool NoSendNulls = false;
  bool NoSendSpaces = false;
  bool NoSendComments = false;
  bool NoSendLT32 = false;
  bool NoSendGT127 = false;
  bool NoRecvNulls = false;
  bool NoRecvSpaces = false;
  bool NoRecvComments = false;
  bool RemBlankLines = false;
  bool NoRecvLT32 = false;
  bool NoRecvGT127 = false;
  bool NullsAtStart = false;
  bool NullsAtEnd = false;
  bool ProcessIncludes = false;
  bool DripFeed = false;
  int32_t Delay = 0;
  int32_t CDelay = 0;
  std::string FilterDN;
  std::string FilterUP;
  std::array<Trigger, kTriggerCount> Trig{};

  // Trigger i as bytes, up to its first NUL (empty when it starts with NUL).
  std::string TriggerText(int i) const;
  // Stores up to four bytes of `text` as trigger i (a NUL ends it early).
  void SetTrigger(int i, const std::string& text);

  bool operator==(const MEntry&) const = default;
};

inline constexpr int kMaxMachines = 100;
// Entry kMaxMachines holds the port terminal's own line settings.
inline constexpr int kTerminalEntry = kMaxMachines;
inline constexpr int kMachineTableSize = kMaxMachines + 1;

// Where the table is stored, under HKEY_CURRENT_USER.
inline constexpr char kDncKey[] = "\\Software\\Corvellex\\Mach";
// Shown for a machine stored without a name (text 1125).
inline constexpr int kInvalidNameTextNumber = 1125;
inline constexpr char kInvalidNameText[] = "Invalid name entry";

// The machine table and its companions, as the main window keeps them.
struct DncMachines {
  std::array<MEntry, kMachineTableSize> MachineTable{};
  int32_t MachineCount = 0;
  int32_t CurrentMachine = 0;
  int32_t LastDFmt = 0;  // trigger display format: 0 Ctrl, 1 SOH, 2 hex, 3 decimal
  std::string DncKey = kDncKey;
  // Read buffer of the DataInfo values: a machine stored without one takes the
  // line settings of the machine read before it.
  std::array<uint8_t, 8> DataInfoBuf{};
  std::array<char, 40> TrigEdit{};
};

// Converts between raw characters and the caret form of stored filters.
// Direction 0: codes 0-26 and 128-255 become "^" and the character (code + 64)
// mod 256. Direction 1: "^x" becomes (upper-cased x - 64) mod 256; a final "^"
// reads as code 192. Any other direction gives an empty text.
std::string ControlCharsToCaret(const std::string& text, int direction);

// The items of a comma-separated list: blanks around items are skipped, a
// blank also ends an item, double quotes group an item, and a comma at the end
// adds an empty item.
std::vector<std::string> SplitCommaText(const std::string& text);

// The Port and Baud of a stored Comm value ("2,4800"); nullptr text means the
// value is not a text. Fields keep their values unless the text has exactly
// two items.
void ApplyCommValue(const std::string* comm, MEntry& entry);

// Reads LastDFmt and the machine keys M0, M1, ... (up to the first missing
// number) from `store` into `machines`; entries are updated in place, so a
// value that is missing keeps what the entry held. `invalidName` replaces an
// empty name.
void ReadMachineTable(const platform::RegistryStore& store, DncMachines& machines,
                      const std::string& invalidName = kInvalidNameText);

// Replaces the stored table in `store` with entries 0 to MachineCount - 1:
// the whole key goes (LastDFmt with it), then one key per machine is written.
void WriteMachineTable(platform::RegistryStore& store, const DncMachines& machines);

// Writes the values of one machine key (key text: DncKey + "\M" + index).
void WriteMachineKey(platform::RegistryStore& store, const std::string& key, const MEntry& entry);

// The parameters dialog's save of machine CurrentMachine: when DncKey exists,
// LastDFmt and that machine's key (created when missing) without its Name,
// the filters as raw characters. Nothing is written without DncKey.
void WriteMachineParameters(platform::RegistryStore& store, const DncMachines& machines);
// The same on the store file, in one atomic update; false with *error when
// the store cannot be read or written (the file then stays as it was).
bool SaveMachineParameters(const QString& storeFile, const DncMachines& machines,
                           QString* error = nullptr);

// Loads the table from the store file (the DNC key is created when missing).
// Returns false when the store file could not be read; the table then holds
// no machines. With DNC off nothing is read or written and the table stays
// empty.
bool LoadMachineList(bool dncEnabled, const QString& storeFile, DncMachines& machines,
                     const std::string& invalidName = kInvalidNameText);

// Saves the table to the store file in one atomic update. When the store
// cannot be read or written, returns false, sets *error and leaves the stored
// file exactly as it was. With DNC off nothing is written (and that is no
// failure).
bool SaveMachineList(bool dncEnabled, const QString& storeFile, const DncMachines& machines,
                     QString* error = nullptr);

}  // namespace corvelle::dnc
