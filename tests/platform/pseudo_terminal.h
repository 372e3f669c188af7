#pragma once
// Test support: a pseudo-terminal whose terminal side a serial link opens as
// COMn (through the CORVELLE_COM<n> variable) while the test holds the far
// end, plus the event-loop helpers such tests need.

#include <QByteArray>
#include <functional>

namespace corvelle::testing {

class PseudoTerminal {
 public:
  // Opens the pair and maps COM`port` to its terminal side.
  explicit PseudoTerminal(int port);
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool ok() const { return master_ >= 0; }
  int master() const { return master_; }
  const QByteArray& path() const { return path_; }
  // Everything the far end has received so far (non-blocking).
  QByteArray ReadAll();
  // The far end hangs up.
  void CloseMaster();

 private:
  int port_;
  int master_ = -1;
  int slave_ = -1;
  QByteArray path_;
};

// Creates the QCoreApplication that the real-port link's notifiers need.
void EnsureCoreApplication();
// Runs the event loop until done() or the time-out; returns done().
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 3000);

}  // namespace corvelle::testing
