#pragma once
// The line settings of a serial device, set on its descriptor: speed
// (standard or any other the device takes), data bits, stop bits, parity,
// RTS/CTS by the kernel, raw bytes with no echo and no line editing, reads
// that never wait. Xon/Xoff stays with the program (the link holds the
// output itself and shows the held state).
#include <QString>

#include "platform/serial/serial_link.h"

namespace corvelle::platform {

// False with the reason in `error` when the device refused them.
bool ApplyLineSettings(int fd, const SerialSettings& settings, QString* error);

// Sets a speed that has no standard constant; false when the device refuses it.
bool SetOtherLineSpeed(int fd, int baud);

}  // namespace corvelle::platform
