#pragma once
// Port numbers stay COM1, COM2, ... as stored machine configurations expect;
// this table maps each number to a device path.

#include <QString>
#include <vector>

namespace corvelle::platform {

inline constexpr int kMaxPortNumber = 1024;
// File in the configuration folder; section [Ports], keys COM1=/dev/ttyUSB0.
inline constexpr char kPortTableFile[] = "serial_ports.ini";
// Set (to anything) in the environment, the system's serial devices are not
// listed: the tests set it so that a COM number they gave no pseudo-terminal
// has no device, and two tests never open the same port of the machine.
inline constexpr char kNoSystemPortsVariable[] = "CORVELLE_NO_SYSTEM_PORTS";

// The device of COMn, looked up in this order: the environment variable
// CORVELLE_COM<n> (tests name a pseudo-terminal there), the user's port table
// file, then the system's serial devices in name order (COM1 the first;
// SystemSerialDevices).
// Empty when the number maps to nothing.
QString DevicePathForPort(int comNumber);

// The devices of COM1 to COMkMaxPortNumber (item 0 is COM1), looked up as
// DevicePathForPort does but with the sources read once.
std::vector<QString> PortDevicePaths();

// The system's serial devices (full paths) in natural name order: ttyS2
// before ttyS10. None while kNoSystemPortsVariable is set.
std::vector<QString> SystemSerialDevices();

// Port numbers 1 to kMaxPortNumber whose device exists.
std::vector<int> AvailablePorts();

// Orders names with embedded numbers by their value ("ttyS2" < "ttyS10").
bool NaturalLess(const QString& a, const QString& b);

}  // namespace corvelle::platform
