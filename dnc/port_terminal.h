#pragma once
// The port terminal without its window: how control characters show, the
// direction prefixes, the text one read puts on the screen, the log's lines
// and the terminal's own stored line settings.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvelle::platform {
class RegistryStore;
}

namespace corvelle::dnc {

// How control characters show (the radio buttons Hide, ^A, Honor, [SOH]).
enum class ControlDisplay { Hide, Caret, Honor, Soh };

// The text of one character code in the display mode.
std::string ControlCharText(int code, ControlDisplay mode);
// A received byte: 33 to 126 as themselves, every other code as its control
// text. A typed key: 33 to 127 as themselves.
std::string ReceivedCharText(uint8_t code, ControlDisplay mode);
std::string TypedCharText(uint8_t code, ControlDisplay mode);

inline constexpr char kInPrefix[] = "In-->";
inline constexpr char kOutPrefix[] = "Out->";
inline constexpr char kLineBreak[] = "\r\n";

// Which way the traffic last went; the next character of the other way
// starts a new line with its prefix.
enum TerminalDirection : int32_t {
  kDirectionNone = 0,        // nothing shown yet
  kDirectionIn = 1,          // receiving
  kDirectionOut = 2,         // sending
  kDirectionUnknown = 9999,  // forces a new prefix (after a reopen)
};

// What a change of direction adds.
struct DirectionChange {
  std::string screen;  // line break (unless nothing was shown yet) and prefix
  std::string log;     // line break and prefix
};
// The direction change to `to` from `*direction`, which it updates; nothing
// when the direction stays.
DirectionChange SetDirection(int32_t* direction, int32_t to);

// Builds the text of one insert: each piece in turn, with a line break for
// the display only after a piece that leaves the caret beyond `columns` - 3.
// `column` is the caret's column before and after.
void AppendShown(std::string& out, std::string_view piece, int* column, int columns);

// The screen text of one read: each byte's text with the display line
// breaks of AppendShown.
std::string ReceivedScreenText(std::string_view bytes, ControlDisplay mode, int* column,
                               int columns);

// The log's text of one read: a line break and "In-->" before the 60th
// character and every 60 after it (the count starts with each read).
inline constexpr int kLogLineChars = 60;
std::string ReceivedLogText(std::string_view bytes, ControlDisplay mode);

// The log's line pieces.
inline constexpr int kOpenedDashes = 40;
inline constexpr int kClosedDashes = 39;
// CR LF and the time as hh:mm:ss (24-hour), `separator` between the parts.
std::string LogTimeStamp(int hour, int minute, int second, char separator);

// The line settings the terminal keeps (stored under kTerminalKey).
struct TerminalSettings {
  int32_t port = 0;  // 0: not stored
  int32_t speed = 4800;
  int32_t dataBits = 8;
  int32_t stopBits = 1;
  int32_t parity = 0;     // 0 None, 1 Odd, 2 Even
  int32_t handshake = 0;  // 0 None, 1 Xon/Xoff, 2 Hardware, 3 both
  bool operator==(const TerminalSettings&) const = default;
};
// "Port: 2 Speed: 9600 Data: 8 Stop: 1 Parity: None Handshaking: None" CR LF.
std::string LogLineSettings(const TerminalSettings& s, const std::string& parityText,
                            const std::string& handshakeText);

inline constexpr char kTerminalKey[] = "\\Software\\Corvellex\\PE";
// Comm "2,9600" and DataInfo (byte 1 handshake, 2 data bits, 3 stop bits,
// 4 parity). A Comm that is not two items leaves the port unset and takes
// the defaults; a missing DataInfo takes them too.
TerminalSettings ReadTerminalSettings(const platform::RegistryStore& store);
void WriteTerminalSettings(platform::RegistryStore& store, const TerminalSettings& s);

// The number of a "COMn" item; 1 for anything else.
int32_t PortFromItem(const std::string& item);
std::string PortItem(int32_t port);
// A speed item as a number; 4800 when it is not one.
int32_t SpeedFromItem(const std::string& item);

}  // namespace corvelle::dnc
