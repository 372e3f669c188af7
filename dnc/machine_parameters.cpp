/*
 * Supplies the text the machine parameters dialog shows for trigger characters and picker lines,
 * and maps its controls to MEntry fields. Combo boxes go through pointers to members, so one
 * ListIndex/ApplyListIndex pair serves every list. Speeds map through kSpeeds and delays through a
 * strict number parse. Triggers move between a flat edit array of kTriggerLength bytes per trigger
 * and the entry's Trig rows.
 */
#include "dnc/machine_parameters.h"

#include <charconv>
#include <cstdio>

namespace corvelle::dnc {

namespace {
// Indexed by control code; code 0 has an empty name.
constexpr const char* kControlNames[32] = {"",    "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                           "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                           "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                           "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
constexpr int kLastCtrlLetter = 26;  // Ctrl-Z
}  // namespace

std::string AsciiControlName(int code) {
  if (code < 1 || code > 31) return {};
  std::string name = kControlNames[code];
  // Two-letter names are padded to three characters ("LF" becomes "LF ") so that picker columns
  // line up.
  if (name.size() < 3) name.push_back(' ');
  return name;
}

std::string FormatTrigChar(int code, int format) {
  if (code <= 0 || code > 255) return {};
  char buffer[8];
  switch (format) {
    case kFormatCtrl:
      if (code > kLastCtrlLetter) return {};
      // Adding 64 gives the letter: 1 becomes "Ctrl-A" and 26 becomes "Ctrl-Z"; codes 27 to 31
      // have no Ctrl form.
      return std::string("Ctrl-") + static_cast<char>(code + 64);
    case kFormatSoh:
      return AsciiControlName(code);
    case kFormatHex:
      std::snprintf(buffer, sizeof buffer, "%02X", code);
      return buffer;
    case kFormatDec:
      return std::to_string(code);
    default:
      return {};
  }
}

std::string TrigBoxText(int code, int format) {
  if (code <= 0 || code > 255) return {};
  std::string text = FormatTrigChar(code, format);
  // When the format has no text, the raw byte is shown: code 65 in Ctrl format shows "A".
  if (text.empty()) text.push_back(static_cast<char>(code));
  return text;
}

std::string PickerLineText(int code) {
  if (code < 1 || code > 255) return {};
  char buffer[16];
  // For code 10 this gives "0A 010 ", and the steps below append "LF " and " Ctrl-J", producing
  // "0A 010 LF  Ctrl-J".
  std::snprintf(buffer, sizeof buffer, "%02X %03d ", code, code);
  std::string line = buffer;
  if (code <= 31) line += AsciiControlName(code);
  if (code <= kLastCtrlLetter) line += std::string(" Ctrl-") + static_cast<char>(code + 64);
  // The character itself is appended only for codes 27 to 126 and 161 upward.
  if ((code >= 27 && code <= 126) || code >= 161) line.push_back(static_cast<char>(code));
  return line;
}

int ListIndex(const ListControl& list, const MEntry& entry) {
  // With DataBits 8 and first 7 the item is 1; a value of 9 gives 2, which is not below items (2),
  // so -1.
  const int index = entry.*list.field - list.first;
  return index >= 0 && index < list.items ? index : -1;
}

void ApplyListIndex(const ListControl& list, int index, MEntry& entry) {
  // A list left without a choice keeps what the machine had: storing the
  // index as it stands would give -1, 6 data bits or 0 stop bits.
  if (index < 0 || index >= list.items) return;
  entry.*list.field = index + list.first;
}

int SpeedIndex(int32_t baud) {
  for (int i = 0; i < static_cast<int>(std::size(kSpeeds)); ++i)
    if (kSpeeds[i] == baud) return i;
  return -1;
}

int32_t SpeedFromIndex(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kSpeeds))) return kSpeedWithoutChoice;
  return kSpeeds[index];
}

int32_t DelayFromText(const std::string& text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Trailing text, a negative value and overflow all give 0: "12ms" and "-5" both read as 0.
  if (ec != std::errc() || ptr != end || value < 0) return 0;
  return value;
}

std::array<char, kTrigEditSize> TrigEditFromEntry(const MEntry& entry) {
  std::array<char, kTrigEditSize> edit{};
  for (int t = 0; t < kTriggerCount; ++t) {
    const std::string text = entry.TriggerText(t);
    // Each trigger starts at t * kTriggerLength; bytes after its text stay 0.
    for (size_t k = 0; k < text.size(); ++k)
      edit[static_cast<size_t>(t * kTriggerLength) + k] = text[k];
  }
  return edit;
}

void TrigEditToEntry(const std::array<char, kTrigEditSize>& edit, MEntry& entry) {
  for (int t = 0; t < kTriggerCount; ++t) {
    for (int k = 0; k < kTriggerLength; ++k)
      entry.Trig[static_cast<size_t>(t)][static_cast<size_t>(k)] =
          static_cast<uint8_t>(edit[static_cast<size_t>(t * kTriggerLength + k)]);
    // Each Trig row holds one byte past kTriggerLength, which is set to NUL so that every trigger
    // stays terminated whatever the edit held.
    entry.Trig[static_cast<size_t>(t)][kTriggerLength] = 0;
  }
}

}  // namespace corvelle::dnc
