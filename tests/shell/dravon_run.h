#pragma once
// The real editor run as a separate process, with its settings in a folder of
// the test's own and its messages on standard error.
#include <QByteArray>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtTest>

#include "platform/single_instance_channel.h"

namespace corvelle::testing {

struct DravonRun {
  int exitCode = -1;  // -1: still running after the time-out (killed); -2: crashed
  QByteArray err;
};

inline DravonRun RunDravon(const QString& configDir, const QStringList& args, int timeoutMs) {
  QProcess run;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("CORVELLE_CONFIG_DIR", configDir);
  env.insert("CORVELLE_MESSAGES", "stderr");
  if (!env.contains("QT_QPA_PLATFORM")) env.insert("QT_QPA_PLATFORM", "offscreen");
  run.setProcessEnvironment(env);
  run.start(QStringLiteral(CORVELLE_BIN_DIR "/dravon"), args);
  DravonRun result;
  if (!run.waitForFinished(timeoutMs)) {
    run.kill();
    run.waitForFinished(2000);
    return result;
  }
  result.exitCode = run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -2;
  result.err = run.readAllStandardError();
  return result;
}

// Waits until `run`, started in single-instance mode with the settings in
// `configDir`, listens for later starts: its socket exists. False when it
// ended first or took longer than `timeoutMs`.
inline bool WaitUntilListening(QProcess& run, const QString& configDir, int timeoutMs) {
  // The socket's name follows the configuration folder the program was given.
  const QByteArray previous = qgetenv("CORVELLE_CONFIG_DIR");
  qputenv("CORVELLE_CONFIG_DIR", configDir.toLocal8Bit());
  const QString socket = platform::SingleInstanceChannel::ServerName();
  if (previous.isNull())
    qunsetenv("CORVELLE_CONFIG_DIR");
  else
    qputenv("CORVELLE_CONFIG_DIR", previous);
  const bool settled = QTest::qWaitFor(
      [&] { return QFileInfo::exists(socket) || run.state() != QProcess::Running; }, timeoutMs);
  return settled && run.state() == QProcess::Running && QFileInfo::exists(socket);
}

}  // namespace corvelle::testing
