#pragma once
// The real editor run as a separate process, with its settings in a folder of
// the test's own and its messages on standard error.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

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

}  // namespace corvelle::testing
