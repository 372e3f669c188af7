/*
 * Loads and saves the table of machine configurations in a registry-style store, one key per
 * machine named DncKey + "\M" + index, holding texts, DWORD bit fields and binary DataInfo and
 * trigger values. Reading walks M0, M1, ... in order until a key is missing and updates entries in
 * place. Because the DataInfo read buffer is shared, a machine without its own DataInfo inherits
 * the line settings of the machine read before it. The list save deletes the whole key and
 * rewrites every entry with names and caret-form filters, while the parameters save rewrites only
 * the current machine, without its name and with raw filters. The file-level Load and Save
 * wrappers return before writing when the store cannot be read.
 */
#include "dnc/machine_table.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "platform/comma_text.h"
#include "platform/registry_store.h"

namespace corvelle::dnc {

using platform::RegistryStore;
using platform::RegType;

// Copies bytes until the first NUL or the fourth byte, so a full four-code trigger needs no
// terminator; an index outside 0 to 9 gives an empty text.
std::string MEntry::TriggerText(int i) const {
  std::string text;
  if (i < 0 || i >= kTriggerCount) return text;
  for (int k = 0; k < kTriggerLength && Trig[i][k] != 0; ++k)
    text.push_back(static_cast<char>(Trig[i][k]));
  return text;
}

// Zeroes the whole slot first, so a shorter text leaves none of the old codes behind; bytes beyond
// four are dropped, and an out-of-range index changes nothing.
void MEntry::SetTrigger(int i, const std::string& text) {
  if (i < 0 || i >= kTriggerCount) return;
  Trig[i].fill(0);
  for (int k = 0; k < kTriggerLength && k < static_cast<int>(text.size()) && text[k] != 0; ++k)
    Trig[i][k] = static_cast<uint8_t>(text[k]);
}

std::string ControlCharsToCaret(const std::string& text, int direction) {
  std::string out;
  if (direction == 0) {
    out.reserve(text.size() * 2);
    for (char ch : text) {
      const auto c = static_cast<uint8_t>(ch);
      if (c <= 26 || c >= 128) {
        out.push_back('^');
        // (c + 64) & 0xFF maps 13 to 'M' and 200 to code 8, but maps 192 to 0, a NUL, which
        // FilterToStored avoids.
        out.push_back(static_cast<char>((c + 64) & 0xFF));
      } else {
        out.push_back(ch);
      }
    }
  } else if (direction == 1) {
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '^') {
        out.push_back(text[i]);
        continue;
      }
      // A '^' at the very end reads as x = 0 and so yields (0 + 256 - 64) & 0xFF = 192; otherwise
      // the pre-increment consumes the caret's partner.
      uint8_t x = i + 1 < text.size() ? static_cast<uint8_t>(text[++i]) : 0;
      // Upper-casing makes "^m" and "^M" both give 77 - 64 = 13.
      if (x >= 'a' && x <= 'z') x = static_cast<uint8_t>(x - 'a' + 'A');
      // Adding 256 before subtracting keeps partners below 64 from going negative, and the mask
      // undoes direction 0 for codes 128-255: '^' followed by code 8 gives 200.
      out.push_back(static_cast<char>((x + 256 - 64) & 0xFF));
    }
  }
  return out;
}

std::vector<std::string> SplitCommaText(const std::string& text) {
  return platform::SplitCommaText(text);
}

namespace {

// Accepts an optional leading '+', which std::from_chars would reject, and otherwise only a text
// that is wholly a decimal int32: "+9600" gives 9600, while "", "+", "96 00" and out-of-range
// numbers give nullopt.
std::optional<int32_t> ParseInt(const std::string& text) {
  int32_t value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || ptr != end || begin == end) return std::nullopt;
  return value;
}

std::string MachineKey(const std::string& dncKey, int index) {
  return dncKey + "\\M" + std::to_string(index);
}

bool IsTextOrInteger(RegType type) { return type == RegType::String || type == RegType::Dword; }

// A value that is no text reads as empty.
std::string ReadText(const RegistryStore& store, const std::string& key, const char* name) {
  return store.ReadString(key, name).value_or(std::string());
}

// A value that reads as nullopt becomes 0, so a missing bit field clears every flag taken from it.
uint32_t ReadFlags(const RegistryStore& store, const std::string& key, const char* name) {
  return store.ReadDword(key, name).value_or(0);
}

bool Bit(uint32_t word, int bit) { return (word >> bit) & 1u; }
uint32_t BitIf(bool flag, int bit) { return flag ? (1u << bit) : 0u; }

// Stored filters use the caret form, but code 192 would become "^" and a NUL,
// which no stored text can hold; it is stored raw instead (a raw byte reads
// back as itself).
std::string FilterToStored(const std::string& raw) {
  std::string out;
  for (char ch : raw) {
    if (static_cast<uint8_t>(ch) == 192)
      out.push_back(ch);
    else
      out += ControlCharsToCaret(std::string(1, ch), 0);
  }
  return out;
}

// The buffer lives in DncMachines and is not cleared between machines, so bytes a machine does not
// supply keep the previous machine's values.
void ReadDataInfo(const RegistryStore& store, const std::string& key, DncMachines& machines,
                  MEntry& e) {
  auto& buf = machines.DataInfoBuf;
  if (const auto value = store.ReadValue(key, "DataInfo")) {
    // A text or integer value, or binary data longer than eight bytes, is ignored apart from
    // resetting the data bits to 7; shorter binary data overwrites only its leading bytes.
    if (IsTextOrInteger(value->type) || value->bytes.size() > buf.size()) {
      buf[2] = 7;
    } else {
      std::copy(value->bytes.begin(), value->bytes.end(), buf.begin());
    }
  }
  // A zero in these bytes reads as 7 data bits and 1 stop bit.
  if (buf[2] == 0) buf[2] = 7;
  if (buf[3] == 0) buf[3] = 1;
  // Byte layout: 0 protocol, 1 handshake, 2 data bits, 3 stop bits, 4 parity, 5 character code, 6
  // end of block, 7 drip feed; WriteMachineValues writes the same order.
  e.DataBits = buf[2];
  e.StopBits = buf[3];
  e.Parity = buf[4];
  e.Handshake = buf[1];
  e.Protocol = buf[0];
  e.CharCode = buf[5];
  e.Eob = buf[6];
  e.DripFeed = buf[7] != 0;
}

void ReadTriggers(const RegistryStore& store, const std::string& key, MEntry& e) {
  for (int i = 0; i < kTriggerCount; ++i) {
    Trigger& t = e.Trig[i];
    // The fifth byte is set to NUL whatever the stored value holds, so a trigger never holds more
    // than four codes.
    t[kTriggerLength] = 0;
    const auto value = store.ReadValue(key, "Trig" + std::to_string(i));
    if (!value) continue;
    // A typed value or one longer than four bytes clears the trigger, while a missing value leaves
    // the entry's existing codes.
    if (IsTextOrInteger(value->type) || value->bytes.size() > kTriggerLength) {
      std::fill(t.begin(), t.begin() + kTriggerLength, 0);
      continue;
    }
    // Data shorter than four bytes overwrites only its leading codes.
    std::copy(value->bytes.begin(), value->bytes.end(), t.begin());
  }
}

void ReadMachine(const RegistryStore& store, const std::string& key, DncMachines& machines,
                 MEntry& e, const std::string& invalidName) {
  e.Name = ReadText(store, key, "Name");
  if (e.Name.empty()) e.Name = invalidName;
  e.Funct = static_cast<int32_t>(ReadFlags(store, key, "Funct"));
  const auto comm = store.ReadValue(key, "Comm");
  // A missing Comm goes down the text path with an empty text, not the nullptr defaults used for a
  // non-text value, so the split items decide what changes.
  if (!comm) {
    const std::string empty;
    ApplyCommValue(&empty, e);
  } else {
    ApplyCommValue(comm->type == RegType::String ? &comm->text : nullptr, e);
  }
  // Depends on table order: ReadMachineTable reads M0 upward, so the shared DataInfo buffer
  // carries line settings forward.
  ReadDataInfo(store, key, machines, e);
  e.Delay = static_cast<int32_t>(ReadFlags(store, key, "Delay"));
  e.CDelay = static_cast<int32_t>(ReadFlags(store, key, "CDelay"));
  // Send filters use bits 0, 1, 2, 4 and 5; bit 3 is not read here.
  const uint32_t send = ReadFlags(store, key, "FiltersYN");
  e.NoSendNulls = Bit(send, 0);
  e.NoSendSpaces = Bit(send, 1);
  e.NoSendComments = Bit(send, 2);
  e.NoSendLT32 = Bit(send, 4);
  e.NoSendGT127 = Bit(send, 5);
  // Stored filters come back as raw characters; a raw byte in the stored text, such as 192, passes
  // through unchanged.
  e.FilterDN = ControlCharsToCaret(ReadText(store, key, "FilterDN"), 1);
  const uint32_t recv = ReadFlags(store, key, "FiltersYNUp");
  e.NoRecvNulls = Bit(recv, 0);
  e.NoRecvSpaces = Bit(recv, 1);
  e.NoRecvComments = Bit(recv, 2);
  e.RemBlankLines = Bit(recv, 3);
  // Receive filters sit at bits 0 to 3 and at 6 and 7.
  e.NoRecvLT32 = Bit(recv, 6);
  e.NoRecvGT127 = Bit(recv, 7);
  e.FilterUP = ControlCharsToCaret(ReadText(store, key, "FilterUP"), 1);
  e.Extdn = ReadText(store, key, "Extdn");
  const uint32_t leader = ReadFlags(store, key, "LeaderInfo");
  e.NullsAtStart = Bit(leader, 0);
  e.NullsAtEnd = Bit(leader, 1);
  e.ProcessIncludes = Bit(ReadFlags(store, key, "MiscDNC"), 0);
  ReadTriggers(store, key, e);
}

}  // namespace

// A non-text Comm resets to port 2 at 4800 baud. A text with other than two items leaves both
// fields alone, and any item that is not an integer falls back to its own default: "3,fast" gives
// port 3 at 4800 baud.
void ApplyCommValue(const std::string* comm, MEntry& entry) {
  if (!comm) {
    entry.Port = 2;
    entry.Baud = 4800;
    return;
  }
  const std::vector<std::string> items = SplitCommaText(*comm);
  if (items.size() != 2) return;
  entry.Port = ParseInt(items[0]).value_or(2);
  entry.Baud = ParseInt(items[1]).value_or(4800);
}

void ReadMachineTable(const RegistryStore& store, DncMachines& machines,
                      const std::string& invalidName) {
  // LastDFmt sits on the DNC key itself, not under a machine key.
  machines.LastDFmt =
      static_cast<int32_t>(store.ReadDword(machines.DncKey, "LastDFmt").value_or(0));
  int n = 0;
  // Numbers must be contiguous: with M0, M1 and M3 stored, only two machines load. Reading stops
  // at 100, so the terminal entry is never filled from a machine key.
  for (; n < kMaxMachines; ++n) {
    const std::string key = MachineKey(machines.DncKey, n);
    if (!store.KeyExists(key)) break;
    ReadMachine(store, key, machines, machines.MachineTable[n], invalidName);
  }
  // Entries from n upward keep whatever they held; only MachineCount marks the end.
  machines.MachineCount = n;
}

namespace {

// The values of one machine key. The list's save names the machine and keeps
// the filters in caret form; the parameters dialog leaves the name alone and
// writes the filters raw (the load reads either).
enum class FilterForm { Caret, Raw };
// Name is the only value that depends on a flag, so a key rewritten without it keeps its stored
// name.
void WriteMachineValues(RegistryStore& store, const std::string& key, const MEntry& e,
                        bool withName, FilterForm filters) {
  const auto filter = [filters](const std::string& raw) {
    return filters == FilterForm::Caret ? FilterToStored(raw) : raw;
  };
  store.CreateKey(key);
  if (withName) store.WriteString(key, "Name", e.Name);
  store.WriteDword(key, "Funct", static_cast<uint32_t>(e.Funct));
  // Written as "port,baud", the form that ApplyCommValue splits on read.
  store.WriteString(key, "Comm", std::to_string(e.Port) + "," + std::to_string(e.Baud));
  store.WriteBinary(key, "DataInfo",
                    {static_cast<uint8_t>(e.Protocol), static_cast<uint8_t>(e.Handshake),
                     static_cast<uint8_t>(e.DataBits), static_cast<uint8_t>(e.StopBits),
                     static_cast<uint8_t>(e.Parity), static_cast<uint8_t>(e.CharCode),
                     static_cast<uint8_t>(e.Eob), static_cast<uint8_t>(e.DripFeed ? 1 : 0)});
  store.WriteDword(key, "Delay", static_cast<uint32_t>(e.Delay));
  store.WriteDword(key, "CDelay", static_cast<uint32_t>(e.CDelay));
  // Bit positions must match ReadMachine exactly; a change on one side needs the same change on
  // the other.
  store.WriteDword(key, "FiltersYN",
                   BitIf(e.NoSendNulls, 0) | BitIf(e.NoSendSpaces, 1) | BitIf(e.NoSendComments, 2) |
                       BitIf(e.NoSendLT32, 4) | BitIf(e.NoSendGT127, 5));
  store.WriteDword(key, "LeaderInfo", BitIf(e.NullsAtStart, 0) | BitIf(e.NullsAtEnd, 1));
  store.WriteDword(key, "MiscDNC", BitIf(e.ProcessIncludes, 0));
  store.WriteString(key, "FilterDN", filter(e.FilterDN));
  store.WriteString(key, "Extdn", e.Extdn);
  store.WriteDword(key, "FiltersYNUp",
                   BitIf(e.NoRecvNulls, 0) | BitIf(e.NoRecvSpaces, 1) | BitIf(e.NoRecvComments, 2) |
                       BitIf(e.RemBlankLines, 3) | BitIf(e.NoRecvLT32, 6) |
                       BitIf(e.NoRecvGT127, 7));
  store.WriteString(key, "FilterUP", filter(e.FilterUP));
  for (int i = 0; i < kTriggerCount; ++i) {
    const Trigger& t = e.Trig[i];
    // Only the four code bytes are stored; ReadTriggers restores the NUL in the fifth byte.
    store.WriteBinary(key, "Trig" + std::to_string(i), {t[0], t[1], t[2], t[3]});
  }
}

}  // namespace

void WriteMachineKey(RegistryStore& store, const std::string& key, const MEntry& e) {
  WriteMachineValues(store, key, e, true, FilterForm::Caret);
}

void WriteMachineParameters(RegistryStore& store, const DncMachines& machines) {
  // Without the DNC key nothing is written, not even LastDFmt, so this save never creates the
  // table.
  if (!store.KeyExists(machines.DncKey)) return;
  const int n = machines.CurrentMachine;
  // Only machine slots 0 to 99 are written; the terminal entry at index 100 and negative values
  // are refused.
  if (n < 0 || n >= kMaxMachines) return;
  store.WriteDword(machines.DncKey, "LastDFmt", static_cast<uint32_t>(machines.LastDFmt));
  WriteMachineValues(store, MachineKey(machines.DncKey, n),
                     machines.MachineTable[static_cast<size_t>(n)], false, FilterForm::Raw);
}

// Every failure returns before or instead of a successful Save, and *error is set only on those
// paths.
bool SaveMachineParameters(const QString& storeFile, const DncMachines& machines, QString* error) {
  RegistryStore store(storeFile);
  if (!store.Load()) {
    if (error) *error = QString("The settings file %1 could not be read").arg(storeFile);
    return false;
  }
  WriteMachineParameters(store, machines);
  QString reason;
  if (!store.Save(&reason)) {
    if (error) *error = QString("The machine settings could not be saved: %1").arg(reason);
    return false;
  }
  return true;
}

void WriteMachineTable(RegistryStore& store, const DncMachines& machines) {
  // Deleting first removes machine keys beyond the new count, and LastDFmt with them; LastDFmt is
  // not written back here.
  store.DeleteKey(machines.DncKey);
  // Clamping keeps a bad count inside the machine slots: -1 writes nothing, and 150 writes 100
  // keys.
  const int count = std::clamp(machines.MachineCount, 0, kMaxMachines);
  for (int i = 0; i < count; ++i)
    WriteMachineKey(store, MachineKey(machines.DncKey, i), machines.MachineTable[i]);
}

bool LoadMachineList(bool dncEnabled, const QString& storeFile, DncMachines& machines,
                     const std::string& invalidName) {
  if (!dncEnabled) {
    // With DNC off, the table is emptied by its count alone; the entries themselves are left as
    // they were.
    machines.MachineCount = 0;
    return true;
  }
  RegistryStore store(storeFile);
  const bool readable = store.Load();
  // Only a readable store gets the missing key created and saved, and the result of that save is
  // not checked.
  if (readable && !store.KeyExists(machines.DncKey)) {
    store.CreateKey(machines.DncKey);
    store.Save();  // an unwritable store still loads as an empty table
  }
  // Reading runs even after a failed load, so MachineCount is set in both cases, and the return
  // value tells the caller which case occurred.
  ReadMachineTable(store, machines, invalidName);
  return readable;
}

bool SaveMachineList(bool dncEnabled, const QString& storeFile, const DncMachines& machines,
                     QString* error) {
  if (!dncEnabled) return true;
  RegistryStore store(storeFile);
  // A damaged store is kept aside by Load and reads as empty: writing it back
  // would drop every other setting, so the save stops here.
  if (!store.Load()) {
    if (error) *error = QString("The settings file %1 could not be read").arg(storeFile);
    return false;
  }
  WriteMachineTable(store, machines);
  QString reason;
  if (!store.Save(&reason)) {
    if (error) *error = QString("The machine list could not be saved: %1").arg(reason);
    return false;
  }
  return true;
}

}  // namespace corvelle::dnc
