#pragma once
// How the port lists name a port: the COM number a machine stores, with the
// device it stands for on this computer, and what to tell the user when the
// chosen number has no device.
#include <QString>

namespace corvelle::dnc {

// "COM5 (/dev/ttyUSB0)"; "COM7" for a number that maps to no device.
QString PortChoiceText(int comNumber, const QString& devicePath);
// Empty when `devicePath` exists; otherwise a line saying that the port has
// no device and where its device is named.
QString PortDeviceNote(int comNumber, const QString& devicePath);

}  // namespace corvelle::dnc
