#pragma once
// The machine parameters dialog without its widgets: how trigger characters
// are shown, the character picker's lines, and which control edits which
// field of a machine configuration.

#include <array>
#include <cstdint>
#include <string>

#include "dnc/machine_table.h"
#include "platform/serial/port_table.h"

namespace corvelle::dnc {

// Display formats of the trigger boxes (the stored LastDFmt).
inline constexpr int kFormatCtrl = 0;  // Ctrl-A
inline constexpr int kFormatSoh = 1;   // SOH
inline constexpr int kFormatHex = 2;   // 01
inline constexpr int kFormatDec = 3;   // 1

// The ASCII name of control code 1 to 31, two-letter names with a trailing
// blank ("LF "); empty for any other code.
std::string AsciiControlName(int code);

// One trigger character in a display format; empty for code 0 and where the
// format has no form for the code.
std::string FormatTrigChar(int code, int format);
// What a trigger box shows: the format's text, else the character itself;
// empty for code 0.
std::string TrigBoxText(int code, int format);

// The picker lists codes 1 to 255, line i for code i + 1.
inline constexpr int kPickerLines = 255;
// "01 001 SOH Ctrl-A", "0A 010 LF  Ctrl-J", "41 065 A", "80 128 ".
std::string PickerLineText(int code);
// The code a picker line stands for; 0 (no character) without a line.
inline int PickerCode(int line) { return line >= 0 && line < kPickerLines ? line + 1 : 0; }

// --- which control edits which field ------------------------------------------------
struct FunctControl {
  const char* name;
  int bit;  // kFunct*
};
inline constexpr FunctControl kFunctControls[] = {
    {"cbDownload", kFunctSend},
    {"cbUpload", kFunctReceive},
    {"cbImmediateOk", kFunctImmediateSend},
};

struct FlagControl {
  const char* name;
  bool MEntry::*field;
};
inline constexpr FlagControl kFlagControls[] = {
    {"cbDripFeed", &MEntry::DripFeed},
    {"cbNulls", &MEntry::NoSendNulls},
    {"cbSpaces", &MEntry::NoSendSpaces},
    {"cbComments", &MEntry::NoSendComments},
    {"cbNoSendLT32", &MEntry::NoSendLT32},
    {"cbNoSendGT127", &MEntry::NoSendGT127},
    {"cbNullsAtStart", &MEntry::NullsAtStart},
    {"cbNullsAtEnd", &MEntry::NullsAtEnd},
    {"cbProcessIncludes", &MEntry::ProcessIncludes},
    {"cbNullsUp", &MEntry::NoRecvNulls},
    {"cbSpacesUp", &MEntry::NoRecvSpaces},
    {"cbCommentsUp", &MEntry::NoRecvComments},
    {"cbRemBlankLines", &MEntry::RemBlankLines},
    {"cbNoReceiveLT32", &MEntry::NoRecvLT32},
    {"cbNoReceiveGT127", &MEntry::NoRecvGT127},
};

// A list whose item index is the field less `first` (COM1 is item 0).
struct ListControl {
  const char* name;
  int32_t MEntry::*field;
  int first;
  int items;
};
inline constexpr int kPortItems = platform::kMaxPortNumber;  // COM1 to COM1024
inline constexpr ListControl kListControls[] = {
    {"comboPort", &MEntry::Port, 1, kPortItems},  {"comboDataBits", &MEntry::DataBits, 7, 2},
    {"comboStopBits", &MEntry::StopBits, 1, 2},   {"comboParity", &MEntry::Parity, 0, 3},
    {"comboCCode", &MEntry::CharCode, 0, 2},      {"comboEOB", &MEntry::Eob, 0, 3},
    {"comboHandshake", &MEntry::Handshake, 0, 4}, {"comboProtocol", &MEntry::Protocol, 0, 4},
};
// The item a field's value selects; -1 (no choice) for a value outside the list.
int ListIndex(const ListControl& list, const MEntry& entry);
// Stores a chosen item; with no choice (-1) the field keeps its value.
void ApplyListIndex(const ListControl& list, int index, MEntry& entry);

// The speed list; a speed not on it opens with no choice and is saved as
// kSpeedWithoutChoice.
inline constexpr int32_t kSpeeds[] = {110,  300,   600,   1200,  2400,  4800,
                                      9600, 14400, 19200, 38400, 57600, 115200};
inline constexpr int32_t kSpeedWithoutChoice = 4800;
int SpeedIndex(int32_t baud);
int32_t SpeedFromIndex(int index);

// A delay box's text as milliseconds; 0 when it is not a number.
int32_t DelayFromText(const std::string& text);

// Trigger boxes: row t (trigger t) is named prefix + 1 to 4, position 4t + k.
inline constexpr const char* kTrigBoxPrefixes[kTriggerCount] = {
    "txtTrigStartDown", "txtRespStartDown", "txtTrigStopDown", "txtRespStopDown",
    "txtTrigStartUp",   "txtRespStartUp",   "txtTrigStopUp",   "txtRespStopUp",
    "txtDataStartDown", "txtDataEndDown"};
// The triggers on the Send page and on the Receive page.
inline constexpr int kSendPageTriggers[] = {kTrigSendStart, kTrigSendReady,     kTrigSendStop,
                                            kTrigSendDone,  kTrigStartSequence, kTrigEndSequence};
inline constexpr int kReceivePageTriggers[] = {kTrigReceiveStart, kTrigReceiveReady,
                                               kTrigReceiveStop, kTrigReceiveDone};
inline constexpr int kTrigEditSize = kTriggerCount * kTriggerLength;

// TrigEdit for the dialog: each trigger up to its first NUL, the rest 0.
std::array<char, kTrigEditSize> TrigEditFromEntry(const MEntry& entry);
// TrigEdit back into the entry's triggers (the fifth byte of each stays NUL).
void TrigEditToEntry(const std::array<char, kTrigEditSize>& edit, MEntry& entry);

}  // namespace corvelle::dnc
