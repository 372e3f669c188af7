/*
 * Puts a serial device into raw mode with the requested data bits, stop bits, parity and RTS/CTS,
 * and with reads that return at once. Speeds in the standard table are set together with the rest
 * through tcsetattr; any other speed is set afterwards through SetOtherLineSpeed.
 */
#include "platform/serial/line_settings.h"

#include <errno.h>
#include <termios.h>

#include <cstring>

namespace corvelle::platform {

namespace {

// Any baud outside the table, such as 14400, gives B0, which ApplyLineSettings takes to mean a
// speed set separately.
speed_t StandardSpeed(int baud) {
  switch (baud) {
    case 50:
      return B50;
    case 75:
      return B75;
    case 110:
      return B110;
    case 134:
      return B134;
    case 150:
      return B150;
    case 200:
      return B200;
    case 300:
      return B300;
    case 600:
      return B600;
    case 1200:
      return B1200;
    case 1800:
      return B1800;
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    case 57600:
      return B57600;
    case 115200:
      return B115200;
    case 230400:
      return B230400;
    case 460800:
      return B460800;
    case 921600:
      return B921600;
    default:
      return B0;
  }
}

// Read errno here, before any other call can change it.
QString SystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

}  // namespace

bool ApplyLineSettings(int fd, const SerialSettings& settings, QString* error) {
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) {
    *error = SystemError();
    return false;
  }
  ::cfmakeraw(&tio);
  tio.c_cflag |= CLOCAL | CREAD;
  // Cleared first so that bits left by the device's earlier settings do not mix with the new ones.
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | PARENB | PARODD | CRTSCTS);
  switch (settings.dataBits) {
    case 5:
      tio.c_cflag |= CS5;
      break;
    case 6:
      tio.c_cflag |= CS6;
      break;
    case 7:
      tio.c_cflag |= CS7;
      break;
    // Any value other than 5 to 7 gets 8 bits, so 9 and 0 both give CS8.
    default:
      tio.c_cflag |= CS8;
      break;
  }
  if (settings.stopBits == 2) tio.c_cflag |= CSTOPB;
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | IGNPAR | PARMRK);
  if (settings.parity != Parity::None) {
    // Parity is checked; the line-error counters report a failure.
    tio.c_cflag |= PARENB;
    if (settings.parity == Parity::Odd) tio.c_cflag |= PARODD;
    tio.c_iflag |= INPCK;
  }
  if (settings.hardwareFlow.useRts || settings.hardwareFlow.requireCts) tio.c_cflag |= CRTSCTS;
  // With both zero, a read returns at once with what is there, or 0 bytes when nothing is.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  // The driver sends these for the link's own XON and XOFF.
  tio.c_cc[VSTART] = kXon;
  tio.c_cc[VSTOP] = kXoff;
  const speed_t speed = StandardSpeed(settings.baud);
  if (speed != B0) {
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
  }
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
    *error = SystemError();
    return false;
  }
  // Runs after tcsetattr, whose speed bits from tcgetattr would otherwise undo it.
  if (speed == B0 && !SetOtherLineSpeed(fd, settings.baud)) {
    *error = QString("The device does not take %1 baud: %2").arg(settings.baud).arg(SystemError());
    return false;
  }
  return true;
}

}  // namespace corvelle::platform
