#pragma once
// A serial link on a real device: termios for the line settings, the
// kernel's modem lines and line-error counters, an exclusive lock, and the
// device's reads and paced writes on a thread of their own (PortIo), so that
// neither the line's pace nor the far end's XOFF waits for the window.

#include <QTimer>
#include <memory>

#include "platform/serial/serial_link.h"

namespace corvelle::platform {

class PortIo;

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
  bool DevicePacesOutput() const override { return true; }
  void DoWriteFlowChar(char c) override;
  void DoSetSoftwareFlow(bool on) override;
  void DoSetOutputPacing(const OutputPacing& pacing) override;
  int64_t DeviceBytesSent() const override;
  void DoTakeWaitingInput() override { TakeInput(generation_); }

 private:
  void Poll();
  void TakeInput(int generation);
  void SetModemBit(int bit, bool on);

  QTimer pollTimer_;
  QString devicePath_;
  int fd_ = -1;
  std::unique_ptr<PortIo> io_;
  int generation_ = 0;  // counts opens: a late report of a closed device is dropped
  // Line-error counters at the last poll (frame, overrun, parity, break).
  int counts_[4] = {0, 0, 0, 0};
  bool countsValid_ = false;
};

}  // namespace corvelle::platform
