/*
 * Formats what the port terminal shows and logs. Each byte becomes display text by the chosen
 * control-character mode, and direction changes add prefixes. Screen text gains line breaks near
 * the right edge, while log text breaks every 60 bytes of a read. The caller owns the direction
 * and caret column and passes them by pointer, so its variables carry state from one call to the
 * next. The file also reads and writes the terminal's own line settings under its key and converts
 * the port and speed items of the settings lists.
 */
#include "dnc/port_terminal.h"

#include <charconv>
#include <cstdio>

#include "dnc/machine_table.h"
#include "platform/registry_store.h"

namespace corvelle::dnc {

namespace {

constexpr const char* kSohNames[33] = {
    "[NUL]", "[SOH]", "[STX]", "[ETX]", "[EOT]", "[ENQ]", "[ACK]", "[BEL]", "[BS]",
    "[HT]",  "[LF]",  "[VT]",  "[FF]",  "[CR]",  "[SO]",  "[SI]",  "[DLE]", "[DC1]",
    "[DC2]", "[DC3]", "[DC4]", "[NAK]", "[SYN]", "[ETB]", "[CAN]", "[EM]",  "[SUB]",
    "[ESC]", "[FS]",  "[GS]",  "[RS]",  "[US]",  "[SP]"};
constexpr int kDefaultSpeed = 4800;

// Unlike ParseInt in the machine table, this refuses a leading '+'; trailing text or an empty text
// also gives nullopt.
std::optional<int32_t> Number(std::string_view text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::string ControlCharText(int code, ControlDisplay mode) {
  // Masking keeps any int within a byte, so -1 shows as code 255.
  code &= 0xFF;
  switch (mode) {
    case ControlDisplay::Hide:
      return " ";
    case ControlDisplay::Caret:
      if (code == 32) return " ";
      // In caret mode, NUL shows nothing, 1 to 31 become ^A to ^_, and 127 and above become a
      // single '_'.
      if (code == 0) return {};
      if (code < 32) return std::string{'^', static_cast<char>(code + 64)};
      if (code >= 127) return "_";
      return std::string(1, static_cast<char>(code));
    case ControlDisplay::Honor:
      return std::string(1, static_cast<char>(code));
    case ControlDisplay::Soh:
      // The names cover 0 to 32; 127 and above show in hex, so 200 becomes "[0xC8]".
      if (code <= 32) return kSohNames[code];
      if (code >= 127) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "[0x%02X]", code);
        return buffer;
      }
      return std::string(1, static_cast<char>(code));
  }
  return {};
}

std::string ReceivedCharText(uint8_t code, ControlDisplay mode) {
  if (code >= 33 && code <= 126) return std::string(1, static_cast<char>(code));
  return ControlCharText(code, mode);
}

std::string TypedCharText(uint8_t code, ControlDisplay mode) {
  if (code >= 33 && code <= 127) return std::string(1, static_cast<char>(code));
  return ControlCharText(code, mode);
}

DirectionChange SetDirection(int32_t* direction, int32_t to) {
  DirectionChange change;
  // An unchanged direction adds nothing, so only the first byte after a switch gets a prefix.
  if (*direction == to) return change;
  const char* prefix = to == kDirectionOut ? kOutPrefix : kInPrefix;
  // The screen skips the leading break only when nothing was shown yet. kDirectionUnknown is not
  // None, so it forces both the break and the prefix. The log always gets the break.
  if (*direction != kDirectionNone) change.screen = kLineBreak;
  change.screen += prefix;
  change.log = std::string(kLineBreak) + prefix;
  *direction = to;
  return change;
}

void AppendShown(std::string& out, std::string_view piece, int* column, int columns) {
  out.append(piece);
  // A piece holding CR or LF restarts the count at the characters after its last break: "ab\r\ncd"
  // leaves the column at 2.
  const size_t lastBreak = piece.find_last_of("\r\n");
  if (lastBreak == std::string_view::npos)
    *column += static_cast<int>(piece.size());
  else
    *column = static_cast<int>(piece.size() - lastBreak - 1);
  // With 80 columns, the break comes once the column passes 77; it goes into the screen text only,
  // never the log.
  if (*column > columns - 3) {
    out += kLineBreak;
    *column = 0;
  }
}

std::string ReceivedScreenText(std::string_view bytes, ControlDisplay mode, int* column,
                               int columns) {
  std::string shown;
  shown.reserve(bytes.size() + bytes.size() / 8);
  for (const char c : bytes)
    AppendShown(shown, ReceivedCharText(static_cast<uint8_t>(c), mode), column, columns);
  return shown;
}

std::string ReceivedLogText(std::string_view bytes, ControlDisplay mode) {
  std::string log;
  log.reserve(bytes.size() + bytes.size() / kLogLineChars * 8);
  int count = 0;
  for (const char c : bytes) {
    // The count rises before the test, so the first break falls before the 60th byte and each
    // later one 60 bytes on; a read of 59 bytes gets no break.
    if (++count == kLogLineChars) {
      log += kLineBreak;
      log += kInPrefix;
      count = 0;
    }
    log += ReceivedCharText(static_cast<uint8_t>(c), mode);
  }
  return log;
}

std::string LogTimeStamp(int hour, int minute, int second, char separator) {
  char buffer[16];
  // Each part is padded to two digits: 9, 5, 3 with ':' gives "09:05:03" after CR LF.
  std::snprintf(buffer, sizeof buffer, "%02d%c%02d%c%02d", hour, separator, minute, separator,
                second);
  return std::string(kLineBreak) + buffer;
}

std::string LogLineSettings(const TerminalSettings& s, const std::string& parityText,
                            const std::string& handshakeText) {
  return "Port: " + std::to_string(s.port) + " Speed: " + std::to_string(s.speed) +
         " Data: " + std::to_string(s.dataBits) + " Stop: " + std::to_string(s.stopBits) +
         " Parity: " + parityText + " Handshaking: " + handshakeText + kLineBreak;
}

TerminalSettings ReadTerminalSettings(const platform::RegistryStore& store) {
  TerminalSettings s;
  const std::optional<std::string> comm = store.ReadString(kTerminalKey, "Comm");
  const std::vector<std::string> items = comm ? SplitCommaText(*comm) : std::vector<std::string>{};
  if (items.size() != 2) return s;  // no port stored: the defaults
  s.port = Number(items[0]).value_or(2);
  s.speed = Number(items[1]).value_or(kDefaultSpeed);
  const std::optional<std::vector<uint8_t>> info = store.ReadBinary(kTerminalKey, "DataInfo");
  if (!info) return s;
  // DataInfo data that is too short reads as zero beyond its end instead of failing.
  const auto byte = [&info](size_t i) { return i < info->size() ? (*info)[i] : uint8_t{0}; };
  s.handshake = byte(1);
  // A zero or missing byte reads as 7 data bits or 1 stop bit, while a missing DataInfo keeps the
  // struct's 8 data bits. For example, "3,9600" without DataInfo gives port 3, 9600 baud and 8
  // data bits.
  s.dataBits = byte(2) == 0 ? 7 : byte(2);
  s.stopBits = byte(3) == 0 ? 1 : byte(3);
  s.parity = byte(4);
  return s;
}

void WriteTerminalSettings(platform::RegistryStore& store, const TerminalSettings& s) {
  store.WriteString(kTerminalKey, "Comm", std::to_string(s.port) + "," + std::to_string(s.speed));
  // Bytes 0 and 5 to 7 are written as zero, in the same layout as a machine's DataInfo.
  store.WriteBinary(kTerminalKey, "DataInfo",
                    {0, static_cast<uint8_t>(s.handshake), static_cast<uint8_t>(s.dataBits),
                     static_cast<uint8_t>(s.stopBits), static_cast<uint8_t>(s.parity), 0, 0, 0});
}

int32_t PortFromItem(const std::string& item) {
  if (item.size() < 3) return 1;
  // Skips the first three characters without checking them: "COM12" gives 12, while "AB" or "COMx"
  // gives 1.
  return Number(std::string_view(item).substr(3)).value_or(1);
}

std::string PortItem(int32_t port) { return "COM" + std::to_string(port); }

int32_t SpeedFromItem(const std::string& item) { return Number(item).value_or(kDefaultSpeed); }

}  // namespace corvelle::dnc
