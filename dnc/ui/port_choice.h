#pragma once
// How the port lists name a port: the COM number a machine stores, with the
// device it stands for on this computer, and what to tell the user when the
// chosen number has no device.
#include <QLabel>
#include <QString>

namespace corvelle::dnc {

// "COM5 (/dev/ttyUSB0)"; "COM7" for a number that maps to no device.
QString PortChoiceText(int comNumber, const QString& devicePath);
// Empty when `devicePath` exists; otherwise a line saying that the port has
// no device and where its device is named.
QString PortDeviceNote(int comNumber, const QString& devicePath);
// The port a new machine starts on: COM2 when a device stands behind it,
// else the first port that has one, else COM2 (whose note then says so).
int NewMachinePort();

// The note under a port list, wrapped to the list's width. It asks its
// layout for the height its lines need at that width: within the dialog's
// tabs it would otherwise get the height of one line and be cut off.
class PortNote : public QLabel {
 public:
  explicit PortNote(QWidget* parent = nullptr);
  void SetNote(const QString& text);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FitHeight();
};

}  // namespace corvelle::dnc
