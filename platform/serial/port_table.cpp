/*
 * Maps COM numbers to device paths by asking three sources in turn: a per-port environment
 * variable, the [Ports] section of the user's table file, and the system's serial devices in
 * natural name order. PortSources loads the table and lists the devices once, when it is built, so
 * each public lookup builds one and queries it. PortDevicePaths and AvailablePorts reuse one
 * instance for every number, so all numbers see the same snapshot.
 */
#include "platform/serial/port_table.h"

#include <QFileInfo>
#include <QSerialPortInfo>
#include <algorithm>

#include "platform/config_dir.h"
#include "platform/ini_file.h"

namespace corvelle::platform {

// Walks both strings together, one character at a time, except where both hold a digit: there the
// whole digit runs are read and compared by value, so "ttyS2" against "ttyS10" compares 2 with 10
// and returns true.
bool NaturalLess(const QString& a, const QString& b) {
  qsizetype i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].isDigit() && b[j].isDigit()) {
      qsizetype ei = i, ej = j;
      while (ei < a.size() && a[ei].isDigit()) ++ei;
      while (ej < b.size() && b[ej].isDigit()) ++ej;
      const QString na = a.mid(i, ei - i), nb = b.mid(j, ej - j);
      const qulonglong va = na.toULongLong(), vb = nb.toULongLong();
      // Runs of equal value but different text, such as "02" and "2", count as equal and the walk
      // goes on past both.
      if (va != vb) return va < vb;
      i = ei;
      j = ej;
      continue;
    }
    if (a[i] != b[j]) return a[i] < b[j];
    ++i;
    ++j;
  }
  // When one string runs out first, the one with fewer characters left is less. Equal strings give
  // false.
  return a.size() - i < b.size() - j;
}

std::vector<QString> SystemSerialDevices() {
  std::vector<QString> devices;
  if (qEnvironmentVariableIsSet(kNoSystemPortsVariable)) return devices;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
    devices.push_back(info.systemLocation());
  // Sorted by file name only, so the folder part of a path never decides the order.
  std::sort(devices.begin(), devices.end(), [](const QString& a, const QString& b) {
    return NaturalLess(QFileInfo(a).fileName(), QFileInfo(b).fileName());
  });
  return devices;
}

namespace {

// The user's table and the system's devices, read once per lookup round.
class PortSources {
 public:
  PortSources() {
    hasTable_ = table_.Load(ConfigDir() + "/" + kPortTableFile);
    devices_ = SystemSerialDevices();
  }
  QString PathFor(int comNumber) const {
    if (comNumber < 1 || comNumber > kMaxPortNumber) return {};
    const QByteArray variable = "CORVELLE_COM" + QByteArray::number(comNumber);
    const QString fromEnvironment = qEnvironmentVariable(variable.constData());
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    if (hasTable_) {
      const std::string path =
          table_.ReadString("Ports", "COM" + std::to_string(comNumber), std::string());
      if (!path.empty()) return QString::fromLocal8Bit(path.c_str());
    }
    // Falls back to the sorted device list by position, so COM1 is devices_[0]. A number past the
    // end of the list gives an empty path.
    if (comNumber <= static_cast<int>(devices_.size())) return devices_[comNumber - 1];
    return {};
  }

 private:
  IniFile table_;
  bool hasTable_ = false;
  std::vector<QString> devices_;
};

}  // namespace

QString DevicePathForPort(int comNumber) { return PortSources().PathFor(comNumber); }

std::vector<QString> PortDevicePaths() {
  const PortSources sources;
  std::vector<QString> paths;
  paths.reserve(kMaxPortNumber);
  for (int n = 1; n <= kMaxPortNumber; ++n) paths.push_back(sources.PathFor(n));
  return paths;
}

std::vector<int> AvailablePorts() {
  const PortSources sources;
  std::vector<int> ports;
  for (int n = 1; n <= kMaxPortNumber; ++n) {
    const QString path = sources.PathFor(n);
    // A number whose path maps to something but names no existing file is left out.
    if (!path.isEmpty() && QFileInfo::exists(path)) ports.push_back(n);
  }
  return ports;
}

}  // namespace corvelle::platform
