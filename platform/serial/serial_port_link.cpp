#include "platform/serial/serial_port_link.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

#include "platform/serial/port_table.h"

namespace corvelle::platform {

SerialPortLink::SerialPortLink(QObject* parent)
    : SerialLink([this] { return elapsed_.nsecsElapsed() / 1000; }, parent) {
  elapsed_.start();
  pumpTimer_.setTimerType(Qt::PreciseTimer);
  pumpTimer_.setInterval(1);
  connect(&pumpTimer_, &QTimer::timeout, this, [this] {
    PumpOutput();
    if (!OutputPending()) pumpTimer_.stop();
  });
  pollTimer_.setInterval(kPollIntervalMs);
  connect(&pollTimer_, &QTimer::timeout, this, &SerialPortLink::Poll);
  connect(&port_, &QSerialPort::readyRead, this, [this] { HandleIncoming(port_.readAll()); });
  // Queued: the port is closed from the handler, not inside its own signal.
  connect(&port_, &QSerialPort::errorOccurred, this, &SerialPortLink::OnError,
          Qt::QueuedConnection);
}

SerialPortLink::~SerialPortLink() { Close(); }

OpenResult SerialPortLink::DoOpen(const SerialSettings& settings, QString* detail) {
  devicePath_ = DevicePathForPort(settings.comNumber);
  if (devicePath_.isEmpty()) {
    *detail = QString("COM%1 is not mapped to a device").arg(settings.comNumber);
    return OpenResult::NoSuchPort;
  }
  const QByteArray path = devicePath_.toLocal8Bit();
  lockFd_ = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (lockFd_ < 0) {
    const int err = errno;
    *detail = QString("%1: %2").arg(devicePath_, QString::fromLocal8Bit(std::strerror(err)));
    if (err == ENOENT || err == ENODEV || err == ENXIO || err == ENOTDIR)
      return OpenResult::NoSuchPort;
    if (err == EBUSY) return OpenResult::InUseByOther;
    return OpenResult::OtherError;
  }
  if (!isatty(lockFd_)) {
    ::close(lockFd_);
    lockFd_ = -1;
    *detail = QString("%1 is no serial device").arg(devicePath_);
    return OpenResult::NoSuchPort;
  }
  // An advisory lock that every program of ours takes: unlike the terminal's
  // exclusive mode it also holds against a process running as root.
  if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(lockFd_);
    lockFd_ = -1;
    *detail = QString("%1: %2").arg(devicePath_, QString::fromLocal8Bit(std::strerror(err)));
    return err == EWOULDBLOCK ? OpenResult::InUseByOther : OpenResult::OtherError;
  }

  port_.setPortName(devicePath_);
  port_.setBaudRate(settings.baud);
  port_.setDataBits(static_cast<QSerialPort::DataBits>(settings.dataBits));
  port_.setStopBits(settings.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
  port_.setParity(settings.parity == Parity::Odd    ? QSerialPort::OddParity
                  : settings.parity == Parity::Even ? QSerialPort::EvenParity
                                                    : QSerialPort::NoParity);
  // Xon/Xoff stays in this program (the link shows its held state); only
  // RTS/CTS goes to the kernel.
  const bool hardware = settings.hardwareFlow.useRts || settings.hardwareFlow.requireCts;
  port_.setFlowControl(hardware ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl);
  port_.setReadBufferSize(0);
  if (!port_.open(QIODevice::ReadWrite)) {
    const auto error = port_.error();
    *detail = port_.errorString();
    ::close(lockFd_);
    lockFd_ = -1;
    port_.clearError();
    if (error == QSerialPort::DeviceNotFoundError) return OpenResult::NoSuchPort;
    // The device itself opened above: a refusal now is another program's lock.
    if (error == QSerialPort::PermissionError) return OpenResult::InUseByOther;
    return OpenResult::OtherError;
  }
  countsValid_ = false;
  pollTimer_.start();
  Poll();
  return OpenResult::Opened;
}

void SerialPortLink::DoClose() {
  pumpTimer_.stop();
  pollTimer_.stop();
  if (port_.isOpen()) port_.close();
  port_.clearError();
  if (lockFd_ >= 0) {
    ::close(lockFd_);
    lockFd_ = -1;
  }
}

int SerialPortLink::DoWrite(const char* data, int length) {
  if (!port_.isOpen()) return 0;
  const qint64 n = port_.write(data, length);
  return n < 0 ? 0 : static_cast<int>(n);
}

int SerialPortLink::DeviceQueued() const {
  int queued = static_cast<int>(port_.bytesToWrite());
  int kernel = 0;
  if (port_.isOpen() && ::ioctl(port_.handle(), TIOCOUTQ, &kernel) == 0 && kernel > 0)
    queued += kernel;
  return queued;
}

void SerialPortLink::DoFlushOutput() {
  if (port_.isOpen()) port_.clear(QSerialPort::Output);
}

void SerialPortLink::DoFlushInput() {
  if (port_.isOpen()) port_.clear(QSerialPort::Input);
}

void SerialPortLink::SetModemBit(int bit, bool on) {
  // Straight to the device: a pseudo-terminal refuses it, and QSerialPort
  // would report that as a port error.
  if (port_.isOpen()) ::ioctl(port_.handle(), on ? TIOCMBIS : TIOCMBIC, &bit);
}

void SerialPortLink::DoSetRTS(bool on) { SetModemBit(TIOCM_RTS, on); }
void SerialPortLink::DoSetDTR(bool on) { SetModemBit(TIOCM_DTR, on); }

void SerialPortLink::DoSendBreak(int milliseconds) {
  if (!port_.isOpen()) return;
  if (::ioctl(port_.handle(), TIOCSBRK) != 0) return;
  QTimer::singleShot(std::max(1, milliseconds), this, [this] {
    if (port_.isOpen()) ::ioctl(port_.handle(), TIOCCBRK);
  });
}

void SerialPortLink::OutputQueued() {
  if (!pumpTimer_.isActive()) pumpTimer_.start();
}

void SerialPortLink::Poll() {
  if (!port_.isOpen()) return;
  const int fd = port_.handle();
  int bits = 0;
  if (::ioctl(fd, TIOCMGET, &bits) == 0) {
    HandleModemLines({(bits & TIOCM_CTS) != 0, (bits & TIOCM_DSR) != 0, (bits & TIOCM_CD) != 0,
                      (bits & TIOCM_RI) != 0});
  }
  serial_icounter_struct counters{};
  if (::ioctl(fd, TIOCGICOUNT, &counters) == 0) {
    const int now[4] = {counters.frame, counters.overrun, counters.parity, counters.brk};
    if (countsValid_) {
      int errors = 0;
      if (now[0] != counts_[0]) errors |= kLineFraming;
      if (now[1] != counts_[1]) errors |= kLineOverrun;
      if (now[2] != counts_[2]) errors |= kLineParity;
      if (now[3] != counts_[3]) errors |= kLineBreak;
      if (errors) HandleLineError(errors);
    }
    std::copy(now, now + 4, counts_);
    countsValid_ = true;
  }
}

void SerialPortLink::OnError(QSerialPort::SerialPortError error) {
  // A vanished peer (the far side of a pseudo-terminal closed, an adapter
  // unplugged) shows as a failing read: the line is gone.
  // The report is queued: one from a port closed and opened again since is stale.
  if (port_.error() != error) return;
  if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError) {
    HandleDisconnect();
  }
}

}  // namespace corvelle::platform
