#pragma once
// A serial link on a real device: QSerialPort for the line settings and the
// data, termios calls for what it lacks (the kernel's output queue, modem
// lines, line-error counters, the exclusive lock).

#include <QElapsedTimer>
#include <QSerialPort>
#include <QTimer>

#include "platform/serial/serial_link.h"

namespace corvelle::platform {

class SerialPortLink : public SerialLink {
  Q_OBJECT
 public:
  explicit SerialPortLink(QObject* parent = nullptr);
  ~SerialPortLink() override;

  // The device path the last Open used.
  QString DevicePath() const { return devicePath_; }

  // How often modem lines and line-error counters are read while open.
  static constexpr int kPollIntervalMs = 50;

 protected:
  OpenResult DoOpen(const SerialSettings& settings, QString* detail) override;
  void DoClose() override;
  int DoWrite(const char* data, int length) override;
  int DeviceQueued() const override;
  void DoFlushOutput() override;
  void DoFlushInput() override;
  void DoSetRTS(bool on) override;
  void DoSetDTR(bool on) override;
  void DoSendBreak(int milliseconds) override;
  // With hardware flow the kernel watches CTS itself.
  bool LinkGatesCts() const override { return false; }
  void OutputQueued() override;

 private:
  void Poll();
  void OnError(QSerialPort::SerialPortError error);
  void SetModemBit(int bit, bool on);

  QElapsedTimer elapsed_;
  QSerialPort port_;
  QTimer pumpTimer_;
  QTimer pollTimer_;
  QString devicePath_;
  int lockFd_ = -1;
  // Line-error counters at the last poll (frame, overrun, parity, break).
  int counts_[4] = {0, 0, 0, 0};
  bool countsValid_ = false;
};

}  // namespace corvelle::platform
