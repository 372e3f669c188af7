#pragma once
// How a machine configuration sets up the serial port and the file-transfer
// protocol before a transfer.

#include <cstdint>

#include "dnc/machine_table.h"
#include "platform/serial/serial_link.h"

namespace corvelle::dnc {

// Output buffer sizes: room for an Xmodem block or for Xon/Xoff overrun, and
// the smaller buffer that keeps hardware-paced ASCII close to the machine.
inline constexpr int kOutSizeLarge = 4096;
inline constexpr int kOutSizeSmall = 2048;
// Input levels at which flow control holds and releases the machine.
inline constexpr int kBufferFull = 6144;
inline constexpr int kBufferResume = 2048;
inline constexpr int kInSize = 8192;

// The port settings for machine `m`: line settings, flow control by its
// handshake (an unknown handshake keeps the flow options of `current`),
// output buffer size and input levels.
platform::SerialSettings DncPortSettings(const MEntry& m, const platform::SerialSettings& current);

// The text shown when opening the port fails, and the one shown on success.
struct DncText {
  int number;           // language-table number
  const char* english;  // built-in text
};
DncText OpenFailureText(platform::OpenResult result);
inline constexpr DncText kPortOpenReadyText{1130, "Port open - Ready"};

// Closes `link` and opens it again with the settings of machine `m` (flow
// options the machine leaves open are those the link had). `text` is the
// failure text, or kPortOpenReadyText when the port is open.
struct DncPortOpen {
  bool open = false;
  DncText text{0, ""};
};
DncPortOpen OpenDncPort(platform::SerialLink& link, const MEntry& m);

enum class DncProtocolType { Ascii, Xmodem, XmodemCRC, Xmodem1K };

// The file-transfer protocol's settings.
struct DncProtocolSettings {
  DncProtocolType ProtocolType = DncProtocolType::Ascii;
  uint16_t AsciiLineDelay = 0;  // milliseconds between blocks
  uint16_t AsciiCharDelay = 0;  // milliseconds between characters
  char AsciiEOLChar = '\n';     // set by the send preparation
  // EIA data: 0x11 and 0x13 are codes of the tape ("3" is 0x13), so a receive
  // keeps them as data instead of taking them for Xon/Xoff.
  bool FlowCharsAreData = false;
  bool operator==(const DncProtocolSettings&) const = default;
};

// The protocol settings for machine `m`, starting from `current` (an unknown
// protocol number keeps them).
DncProtocolSettings SetDncProtocol(const MEntry& m, const DncProtocolSettings& current);

}  // namespace corvelle::dnc
