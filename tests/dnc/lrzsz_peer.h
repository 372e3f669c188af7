#pragma once
// Test support: lrzsz's rx or sx on the far end of a pseudo-terminal that a
// serial link opens as COM`kLrzszPort`.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "dnc/protocol_engine.h"
#include "pseudo_terminal.h"

namespace corvelle::dnc::testing {

using corvelle::testing::WaitFor;

inline constexpr int kLrzszPort = 6;
inline constexpr int kLrzszTimeoutMs = 20000;

// lrzsz on the far end of a line: socat makes the pseudo-terminal, maps
// COM`port` to it and runs the program in `folder` (rx refuses output names
// with a folder).
class LrzszPeer {
 public:
  // rx receiving into out.bin.
  LrzszPeer(const QString& folder, const QStringList& rxArgs)
      : LrzszPeer(folder, "rx --delay-startup 1 " + rxArgs.join(' ') + " out.bin", true) {}
  // Any lrzsz command on the far end of the line.
  // `dumpTraffic`: socat writes what crosses the line to its error output in hex.
  LrzszPeer(const QString& folder, const QString& command, bool, bool dumpTraffic = false)
      : folder_(folder) {
    const QString link = folder + "/tty";
    // A killed socat leaves its link behind, naming a pseudo-terminal that
    // another test may have by now: the new one's link is waited for.
    QFile::remove(link);
    socat_.setWorkingDirectory(folder);
    QStringList args{"PTY,link=" + link + ",raw,echo=0", "EXEC:" + command + ",pipes"};
    if (dumpTraffic) {
      args.prepend("-x");
    } else {
      socat_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    socat_.start("socat", args);
    ok_ = socat_.waitForStarted(kLrzszTimeoutMs) &&
          WaitFor([&] { return QFile::exists(link); }, kLrzszTimeoutMs);
    qputenv("CORVELLE_COM" + QByteArray::number(kLrzszPort),
            QFile::symLinkTarget(link).toLocal8Bit());
  }
  ~LrzszPeer() {
    qunsetenv("CORVELLE_COM" + QByteArray::number(kLrzszPort));
    if (socat_.state() != QProcess::NotRunning) {
      socat_.kill();
      socat_.waitForFinished(kLrzszTimeoutMs);
    }
  }
  bool ok() const { return ok_; }
  bool Ended(int timeoutMs) {
    return WaitFor([&] { return socat_.state() == QProcess::NotRunning; }, timeoutMs);
  }
  // What went from the pseudo-terminal to the peer, read back from socat's hex
  // dump (with dumpTraffic): a header line starting with ">" or "<" gives the
  // direction, the lines after it the bytes.
  QByteArray SentToPeer() {
    traffic_ += socat_.readAllStandardError();
    QByteArray sent;
    bool toPeer = false;
    for (const QByteArray& line : traffic_.split('\n')) {
      if (line.startsWith('>') || line.startsWith('<')) {
        toPeer = line.startsWith('>');
      } else if (!line.startsWith(' ')) {
        toPeer = false;  // socat's own messages
      } else if (toPeer) {
        for (const QByteArray& hex : line.simplified().split(' ')) {
          bool ok = false;
          const int value = hex.toInt(&ok, 16);
          if (ok && hex.size() == 2) sent.append(static_cast<char>(value));
        }
      }
    }
    return sent;
  }
  // What rx wrote, once it has ended, without the block padding.
  QByteArray Received() {
    WaitFor([&] { return socat_.state() == QProcess::NotRunning; }, kLrzszTimeoutMs);
    QFile out(folder_ + "/out.bin");
    if (!out.open(QIODevice::ReadOnly)) return "(no output file)";
    QByteArray data = out.readAll();
    while (data.endsWith(kPadding)) data.chop(1);
    return data;
  }

 private:
  QString folder_;
  QProcess socat_;
  QByteArray traffic_;
  bool ok_ = false;
};

}  // namespace corvelle::dnc::testing
