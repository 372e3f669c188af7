/*
 * Turns one machine entry into serial-port settings and file-transfer protocol settings, each
 * built as a copy of the current settings with the machine's fields laid over it. OpenDncPort
 * closes the link, derives the new settings from the link's own through DncPortSettings, and
 * reports either the ready text or a numbered failure text chosen by OpenFailureText.
 */
#include "dnc/port_setup.h"

namespace corvelle::dnc {

using platform::OpenResult;
using platform::Parity;
using platform::SerialSettings;
using platform::SoftwareFlow;

SerialSettings DncPortSettings(const MEntry& m, const SerialSettings& current) {
  SerialSettings s = current;
  s.baud = m.Baud;
  s.comNumber = m.Port;
  s.dataBits = m.DataBits;
  s.stopBits = m.StopBits;
  // Parity 1 is odd and 2 is even; any other number gives no parity.
  s.parity = m.Parity == 1 ? Parity::Odd : m.Parity == 2 ? Parity::Even : Parity::None;
  switch (m.Handshake) {
    case 0:
      s.hardwareFlow = {};
      s.softwareFlow = SoftwareFlow::None;
      break;
    case 1:
      s.hardwareFlow = {};
      s.softwareFlow = SoftwareFlow::Both;
      break;
    case 2:
      s.hardwareFlow = {true, true};
      s.softwareFlow = SoftwareFlow::None;
      break;
    case 3:
      s.hardwareFlow = {true, true};
      s.softwareFlow = SoftwareFlow::Both;
      break;
    default:
      break;
  }
  // This is decided after the switch, so an unknown handshake is judged by the software flow kept
  // from current. ASCII with handshake 2 gets 2048; handshake 1 or any Xmodem protocol gets 4096.
  s.outSize =
      (m.Protocol != 0 || s.softwareFlow == SoftwareFlow::Both) ? kOutSizeLarge : kOutSizeSmall;
  s.bufferFull = kBufferFull;
  s.bufferResume = kBufferResume;
  s.inSize = kInSize;
  return s;
}

DncText OpenFailureText(OpenResult result) {
  switch (result) {
    case OpenResult::AlreadyOpen:
      return {1126, "Port is already in use"};
    case OpenResult::NoSuchPort:
      return {1127, "Port does not exist"};
    case OpenResult::InUseByOther:
      return {1128, "Port is in use by another application"};
    default:
      return {1129, "Unknown error opening port"};
  }
}

DncPortOpen OpenDncPort(platform::SerialLink& link, const MEntry& m) {
  // Closing unconditionally means Open starts from a closed link, even when the same port was
  // already open.
  link.Close();
  const SerialSettings settings = DncPortSettings(m, link.Settings());
  const OpenResult result = link.Open(settings);
  if (result == OpenResult::Opened) return {true, kPortOpenReadyText};
  return {false, OpenFailureText(result)};
}

DncProtocolSettings SetDncProtocol(const MEntry& m, const DncProtocolSettings& current) {
  DncProtocolSettings p = current;
  // Set for every protocol number, including one the switch does not know.
  p.FlowCharsAreData = m.CharCode == 1;
  switch (m.Protocol) {
    case 0:
      p.ProtocolType = DncProtocolType::Ascii;
      // Drip feed with no line delay still gets 1 ms between blocks; Delay 0 without drip feed
      // stays 0, and Delay 5 stays 5.
      p.AsciiLineDelay = static_cast<uint16_t>(m.Delay == 0 && m.DripFeed ? 1 : m.Delay);
      p.AsciiCharDelay = static_cast<uint16_t>(m.CDelay);
      break;
    case 1:
      p.ProtocolType = DncProtocolType::Xmodem;
      break;
    case 2:
      p.ProtocolType = DncProtocolType::XmodemCRC;
      break;
    case 3:
      p.ProtocolType = DncProtocolType::Xmodem1K;
      break;
    default:
      break;
  }
  return p;
}

}  // namespace corvelle::dnc
