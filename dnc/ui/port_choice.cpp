/*
 * Builds the text a port list shows for a COM number, and the note shown when that number's device
 * is missing. It also picks the port a new machine starts on. PortNote is a wrapping label whose
 * minimum height follows its wrapped text: SetNote and resizeEvent both call FitHeight, so the
 * height is worked out again whenever the text or the width changes.
 */
#include "dnc/ui/port_choice.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>

#include "dnc/machine_list_model.h"
#include "platform/config_dir.h"
#include "platform/serial/port_table.h"

namespace corvelle::dnc {

QString PortChoiceText(int comNumber, const QString& devicePath) {
  const QString com = QStringLiteral("COM%1").arg(comNumber);
  return devicePath.isEmpty() ? com : QStringLiteral("%1 (%2)").arg(com, devicePath);
}

QString PortDeviceNote(int comNumber, const QString& devicePath) {
  const auto tr = [](const char* text) { return QCoreApplication::translate("PortChoice", text); };
  if (devicePath.isEmpty())
    return tr("COM%1 names no device on this computer. Name one in %2 (section [Ports], "
              "COM%1=/dev/ttyUSB0) or choose another port.")
        .arg(comNumber)
        .arg(platform::ConfigDir() + QLatin1Char('/') + QLatin1String(platform::kPortTableFile));
  // Reached only for a named device, so the note tells an unmapped number apart from a mapped
  // device that is absent.
  if (!QFileInfo::exists(devicePath))
    return tr("The device %1 of COM%2 does not exist: is the adapter plugged in?")
        .arg(devicePath)
        .arg(comNumber);
  return QString();
}

int NewMachinePort() {
  const std::vector<int> ports = platform::AvailablePorts();
  const int preferred = MachineListModel::kNewMachinePort;
  // With no ports at all the preferred number is still returned, and its note then reports the
  // missing device.
  if (ports.empty() || std::find(ports.begin(), ports.end(), preferred) != ports.end())
    return preferred;
  return ports.front();
}

PortNote::PortNote(QWidget* parent) : QLabel(parent) {
  setWordWrap(true);
  setVisible(false);
}

void PortNote::SetNote(const QString& text) {
  setText(text);
  setVisible(!text.isEmpty());
  FitHeight();
}

void PortNote::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  FitHeight();
}

void PortNote::FitHeight() {
  // An empty note asks for no height, so a hidden label leaves no gap.
  const int height = text().isEmpty() ? 0 : heightForWidth(width());
  // Setting the minimum only when it differs avoids a layout pass on every resize.
  if (height != minimumHeight()) setMinimumHeight(std::max(0, height));
}

}  // namespace corvelle::dnc
