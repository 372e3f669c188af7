#pragma once
// Test support: machines that receive on a test's pseudo-terminal, and the
// programs and EIA tapes their controls send.
#include <QByteArray>
#include <string>

#include "dnc/eia_table.h"
#include "dnc/machine_table.h"
#include "platform/serial/serial_link.h"

namespace corvelle::dnc::testing {

// Receives on COM`port`, Xon/Xoff, every byte stored as it came; ends at `end`.
inline MEntry ReceiveMachine(const std::string& name, const std::string& end, int port) {
  MEntry m;
  m.Name = name;
  m.Funct = kFunctReceive;
  m.Port = port;
  m.Baud = 9600;
  m.DataBits = 8;
  m.StopBits = 2;
  m.Handshake = 1;
  m.SetTrigger(kTrigReceiveStop, end);
  return m;
}

// A program of `bytes` numbered blocks after `head`, ending with `tail`.
inline QByteArray NumberedProgram(const QByteArray& head, int bytes, const QByteArray& tail) {
  QByteArray text = head;
  for (int n = 10; text.size() + tail.size() + 30 < bytes; n += 10)
    text += "N" + QByteArray::number(n) + " G1 X" + QByteArray::number(n % 89) + ".5\r\n";
  return text + tail;
}

// What a window holds of a program sent as `text` (CR LF line ends): a last
// line without its end, or without the LF of it, gets one.
inline QByteArray StoredProgram(const QByteArray& text) {
  if (text.endsWith('\n')) return text;
  return text + (text.endsWith('\r') ? "\n" : "\r\n");
}

// What a control heard from us, without our Xon/Xoff.
inline QByteArray WithoutFlowCharacters(QByteArray heard) {
  heard.replace(platform::kXon, QByteArray());
  heard.replace(platform::kXoff, QByteArray());
  return heard;
}

// ASCII text as an EIA control punches it: every line end one end-of-block code.
inline QByteArray ToEia(const QByteArray& text) {
  EiaTable send{};
  BuildEiaTable(kEiaSend, send);
  QByteArray out;
  for (const char c : text)
    if (c != '\r') out += static_cast<char>(send[static_cast<uint8_t>(c)]);
  return out;
}

}  // namespace corvelle::dnc::testing
