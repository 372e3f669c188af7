/*
 * Opens a real serial device, configures it and hands its reads and paced writes to a PortIo
 * object, while this class stays on its own thread. DoOpen maps the port number to a device path,
 * opens it without blocking, takes an advisory flock and the terminal's exclusive mode, applies
 * the line settings and then creates PortIo with callbacks that post back through queued
 * invocations. A generation counter, raised on every open and close, lets those posted calls and
 * the break timer tell whether they still belong to the current opening. While open, a poll timer
 * reads the modem lines and the kernel's line-error counters and reports changes.
 */
#include "platform/serial/serial_port_link.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <cstring>

#include "platform/serial/line_settings.h"
#include "platform/serial/port_io.h"
#include "platform/serial/port_table.h"

namespace corvelle::platform {

namespace {

int64_t MonotonicUs() {
  // Started on the first call, so the times are microseconds since then; the static local is
  // initialised once even with several threads.
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock.nsecsElapsed() / 1000;
}

QString ErrorText(const QString& path, int error) {
  return QString("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
}

}  // namespace

SerialPortLink::SerialPortLink(QObject* parent) : SerialLink(&MonotonicUs, parent) {
  pollTimer_.setInterval(kPollIntervalMs);
  connect(&pollTimer_, &QTimer::timeout, this, &SerialPortLink::Poll);
}

SerialPortLink::~SerialPortLink() { Close(); }

OpenResult SerialPortLink::DoOpen(const SerialSettings& settings, QString* detail) {
  devicePath_ = DevicePathForPort(settings.comNumber);
  if (devicePath_.isEmpty()) {
    *detail = QString("COM%1 is not mapped to a device").arg(settings.comNumber);
    return OpenResult::NoSuchPort;
  }
  const QByteArray path = devicePath_.toLocal8Bit();
  // O_NOCTTY keeps the device from becoming the controlling terminal, and O_NONBLOCK keeps open
  // from waiting for carrier detect.
  const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // errno is saved at once, because building the message may change it.
    const int err = errno;
    *detail = ErrorText(devicePath_, err);
    if (err == ENOENT || err == ENODEV || err == ENXIO || err == ENOTDIR)
      return OpenResult::NoSuchPort;
    if (err == EBUSY) return OpenResult::InUseByOther;
    return OpenResult::OtherError;
  }
  // Closes the descriptor on every failure after open; fd_ is set only after all checks pass.
  const auto fail = [&](OpenResult result, const QString& why) {
    ::close(fd);
    *detail = why;
    return result;
  };
  if (!isatty(fd)) return fail(OpenResult::NoSuchPort, devicePath_ + " is no serial device");
  // An advisory lock that every program of ours takes: unlike the terminal's
  // exclusive mode it also holds against a process running as root.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    return fail(err == EWOULDBLOCK ? OpenResult::InUseByOther : OpenResult::OtherError,
                ErrorText(devicePath_, err));
  }
  // Other programs that open the device afterwards are refused.
  ::ioctl(fd, TIOCEXCL);
  QString why;
  if (!ApplyLineSettings(fd, settings, &why))
    return fail(OpenResult::OtherError, devicePath_ + ": " + why);
  // No flush here: a peer that is already waiting (an XModem receiver's
  // first start character) would have to ask again. A driver left stopped
  // by an earlier XOFF sends again.
  ::tcflow(fd, TCOON);
  fd_ = fd;
  // Each callback keeps this number, so an event posted for an earlier opening compares unequal
  // later and is dropped.
  const int generation = ++generation_;
  // Bits per character: start, data, parity, stop; 8N1 gives 10, so 9600 baud hands PortIo 960
  // characters per second.
  const int bits =
      1 + settings.dataBits + (settings.parity == Parity::None ? 0 : 1) + settings.stopBits;
  PortIo::Events events;
  // Posted as a queued call; the generation check is done in TakeInput.
  events.inputArrived = [this, generation] {
    QMetaObject::invokeMethod(
        this, [this, generation] { TakeInput(generation); }, Qt::QueuedConnection);
  };
  events.hungUp = [this, generation] {
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
          if (generation == generation_) HandleDisconnect();
        },
        Qt::QueuedConnection);
  };
  io_ = std::make_unique<PortIo>(fd_, static_cast<double>(settings.baud) / bits,
                                 settings.softwareFlow == SoftwareFlow::Both, std::move(events));
  // Counters from an earlier opening are not compared; the first Poll only records a baseline.
  countsValid_ = false;
  pollTimer_.start();
  // Reports the modem lines at once instead of after the first interval, and records the counter
  // baseline.
  Poll();
  return OpenResult::Opened;
}

void SerialPortLink::DoClose() {
  pollTimer_.stop();
  // Raised before PortIo goes, so events it has already posted are dropped when they run.
  ++generation_;
  io_.reset();  // its thread ends before the descriptor closes
  if (fd_ >= 0) {
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fd_ = -1;
  }
}

void SerialPortLink::TakeInput(int generation) {
  // The io_ check covers a call through DoTakeWaitingInput after a close.
  if (generation != generation_ || !io_) return;
  const QByteArray bytes = io_->TakeInput();
  if (!bytes.isEmpty()) HandleIncoming(bytes);
}

int SerialPortLink::DoWrite(const char* data, int length) {
  if (!io_) return 0;
  io_->Write(data, length);
  // The whole length counts as taken; PortIo queues it and sends it at the line's pace.
  return length;
}

void SerialPortLink::DoWriteFlowChar(char c) {
  if (io_) io_->WriteFlowChar(c);
}

void SerialPortLink::DoSetSoftwareFlow(bool on) {
  if (io_) io_->SetSoftwareFlow(on);
}

void SerialPortLink::DoSetOutputPacing(const OutputPacing& pacing) {
  if (io_) io_->SetPacing(pacing);
}

int64_t SerialPortLink::DeviceBytesSent() const {
  // What was written to the device; a real port's own small queue cannot be
  // told apart from what has left it once the line is gone.
  return io_ ? io_->DataWritten() : 0;
}

int SerialPortLink::DeviceQueued() const { return io_ ? io_->Queued() : 0; }

void SerialPortLink::DoFlushOutput() {
  if (io_) io_->FlushOutput();
}

void SerialPortLink::DoFlushInput() {
  if (io_) io_->FlushInput();
}

void SerialPortLink::SetModemBit(int bit, bool on) {
  // A pseudo-terminal refuses it; that is no error of the line.
  if (fd_ >= 0) ::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit);
}

void SerialPortLink::DoSetRTS(bool on) { SetModemBit(TIOCM_RTS, on); }
void SerialPortLink::DoSetDTR(bool on) { SetModemBit(TIOCM_DTR, on); }

void SerialPortLink::DoSendBreak(int milliseconds) {
  // The timer to end the break starts only if the break began, and it waits at least 1 ms.
  if (fd_ < 0 || ::ioctl(fd_, TIOCSBRK) != 0) return;
  // If the link was closed or reopened before the timer runs, the generation differs and no
  // TIOCCBRK goes to the new opening.
  const int generation = generation_;
  QTimer::singleShot(std::max(1, milliseconds), this, [this, generation] {
    if (generation == generation_ && fd_ >= 0) ::ioctl(fd_, TIOCCBRK);
  });
}

void SerialPortLink::Poll() {
  if (fd_ < 0) return;
  int bits = 0;
  if (::ioctl(fd_, TIOCMGET, &bits) == 0) {
    HandleModemLines({(bits & TIOCM_CTS) != 0, (bits & TIOCM_DSR) != 0, (bits & TIOCM_CD) != 0,
                      (bits & TIOCM_RI) != 0});
  }
  serial_icounter_struct counters{};
  // When the counters cannot be read, nothing is reported and the baseline stays as it was.
  if (::ioctl(fd_, TIOCGICOUNT, &counters) == 0) {
    // The kernel counters only grow, so a change since the last poll sets that error's flag once
    // however many occurred: overrun going from 3 to 5 reports kLineOverrun a single time.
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

}  // namespace corvelle::platform
