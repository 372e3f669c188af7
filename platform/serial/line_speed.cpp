// Speeds without a standard constant (14400 baud) go through the kernel's
// termios2 call. Its header clashes with the C library's <termios.h>, so it
// has this file to itself.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include "platform/serial/line_settings.h"

namespace corvelle::platform {

bool SetOtherLineSpeed(int fd, int baud) {
  struct termios2 tio {};
  if (::ioctl(fd, TCGETS2, &tio) != 0) return false;
  tio.c_cflag &= ~CBAUD;
  tio.c_cflag |= BOTHER;
  tio.c_ispeed = static_cast<speed_t>(baud);
  tio.c_ospeed = static_cast<speed_t>(baud);
  return ::ioctl(fd, TCSETS2, &tio) == 0;
}

}  // namespace corvelle::platform
