/*
 * Opens a pseudo-terminal pair and publishes its terminal side's path in CORVELLE_COM<n>, so a
 * serial link opening COMn reaches it, while the test reads or hangs up the far end. Two
 * event-loop helpers sit beside it.
 */
#include "pseudo_terminal.h"

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace corvelle::testing {

namespace {
QByteArray Variable(int port) { return "CORVELLE_COM" + QByteArray::number(port); }
}  // namespace

PseudoTerminal::PseudoTerminal(int port) : port_(port) {
  char name[256] = {};
  if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
    master_ = slave_ = -1;
    return;
  }
  path_ = name;
  // Non-blocking, so ReadAll stops when no bytes are waiting instead of hanging.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  // For port 3 the variable is CORVELLE_COM3, and the destructor removes it again.
  qputenv(Variable(port_).constData(), path_);
}

PseudoTerminal::~PseudoTerminal() {
  if (slave_ >= 0) ::close(slave_);
  CloseMaster();
  qunsetenv(Variable(port_).constData());
}

QByteArray PseudoTerminal::ReadAll() {
  QByteArray out;
  char buffer[512];
  ssize_t n;
  while (master_ >= 0 && (n = ::read(master_, buffer, sizeof buffer)) > 0) out.append(buffer, n);
  return out;
}

void PseudoTerminal::CloseMaster() {
  // The test's own descriptor of the terminal side would keep the line alive.
  if (slave_ >= 0) ::close(slave_);
  slave_ = -1;
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

void EnsureCoreApplication() {
  // Static, because QCoreApplication keeps references to argc and argv for as long as it lives.
  static int argc = 1;
  static char name[] = "corvelle_test";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

}  // namespace corvelle::testing
