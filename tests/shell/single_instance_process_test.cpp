// Two real editor processes: a second start in single-instance mode hands its
// files (named relative to its own folder) to the running editor and ends.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "dravon_run.h"
#include "platform/single_instance_channel.h"
#include "shell_test_files.h"

using corvelle::testing::WriteFile;

namespace {

const QString kProgram = QStringLiteral(CORVELLE_BIN_DIR "/dravon");

}  // namespace

class SingleInstanceProcessTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void secondStartHandsItsFilesOver();
  void commandLineErrorsEndWithNonZeroStatus();
  void staleSocketDoesNotStopAStart();

 private:
  QProcessEnvironment Environment() const;
  void StartFirst(const QStringList& args);
  // Waits until the first instance listens: its socket exists.
  bool WaitUntilListening();
  QByteArray FirstErrorOutput();

  QTemporaryDir config_;
  QTemporaryDir work_;
  QProcess first_;
  QByteArray firstErr_;
};

QProcessEnvironment SingleInstanceProcessTest::Environment() const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("CORVELLE_CONFIG_DIR", config_.path());
  // Headless mode: messages go to stderr instead of waiting for a click, and
  // every opened document is reported there.
  env.insert("CORVELLE_MESSAGES", "stderr");
  env.insert("CORVELLE_TRACE_DOCUMENTS", "1");
  if (!env.contains("QT_QPA_PLATFORM")) env.insert("QT_QPA_PLATFORM", "offscreen");
  return env;
}

void SingleInstanceProcessTest::init() {
  QVERIFY(config_.isValid() && work_.isValid());
  firstErr_.clear();
}

void SingleInstanceProcessTest::cleanup() {
  if (first_.state() != QProcess::NotRunning) {
    first_.terminate();
    if (!first_.waitForFinished(5000)) first_.kill();
    first_.waitForFinished(2000);
  }
}

void SingleInstanceProcessTest::StartFirst(const QStringList& args) {
  first_.setProcessEnvironment(Environment());
  first_.setWorkingDirectory(QDir::tempPath());
  first_.start(kProgram, args);
  QVERIFY(first_.waitForStarted(5000));
}

bool SingleInstanceProcessTest::WaitUntilListening() {
  return corvelle::testing::WaitUntilListening(first_, config_.path(), 10000);
}

QByteArray SingleInstanceProcessTest::FirstErrorOutput() {
  firstErr_ += first_.readAllStandardError();
  return firstErr_;
}

void SingleInstanceProcessTest::secondStartHandsItsFilesOver() {
  const QString sub = work_.path() + "/programs";
  QVERIFY(QDir().mkpath(sub));
  WriteFile(sub + "/a.nc", "G0 X0 Y0\n");
  WriteFile(sub + "/b.nc", "G1 X10 F100\n");

  StartFirst({"-sx"});
  // Once the first instance listens a later start hands over at once.
  QVERIFY(WaitUntilListening());

  QProcess second;
  second.setProcessEnvironment(Environment());
  second.setWorkingDirectory(work_.path());
  QElapsedTimer timer;
  timer.start();
  second.start(kProgram, {"-sx", "programs/a.nc", "programs/missing.nc", "programs/b.nc"});
  QVERIFY(second.waitForFinished(30000));
  qInfo("the later start handed over in %lld ms", static_cast<long long>(timer.elapsed()));
  QCOMPARE(second.exitStatus(), QProcess::NormalExit);
  QCOMPARE(second.exitCode(), 0);
  // The second start created no window, so it opened nothing itself.
  QVERIFY(!second.readAllStandardError().contains("[document]"));

  const QString a = QDir::cleanPath(sub + "/a.nc"), b = QDir::cleanPath(sub + "/b.nc");
  QTRY_VERIFY_WITH_TIMEOUT(FirstErrorOutput().contains(("[document] opened " + b).toLocal8Bit()),
                           5000);
  const QByteArray err = FirstErrorOutput();
  QVERIFY2(err.contains(("[document] opened " + a).toLocal8Bit()), err.constData());
  QVERIFY2(err.contains(("File not found: " + sub + "/missing.nc").toLocal8Bit()), err.constData());
  QVERIFY(err.indexOf("opened " + a.toLocal8Bit()) < err.indexOf("File not found"));
  QVERIFY(err.indexOf("File not found") < err.indexOf("opened " + b.toLocal8Bit()));
  QCOMPARE(first_.state(), QProcess::Running);

  // Only switches: nothing to open, the later start still ends at once.
  QProcess third;
  third.setProcessEnvironment(Environment());
  third.start(kProgram, {"-v"});
  QVERIFY(third.waitForFinished(5000));
  QCOMPARE(third.exitCode(), 0);
  // A start that opens a file after it: once that is open, the third is dealt with.
  WriteFile(sub + "/c.nc", "G0 Z5\n");
  QProcess marker;
  marker.setProcessEnvironment(Environment());
  marker.setWorkingDirectory(work_.path());
  marker.start(kProgram, {"-sx", "programs/c.nc"});
  QVERIFY(marker.waitForFinished(30000));
  const QByteArray openedC = ("[document] opened " + QDir::cleanPath(sub + "/c.nc")).toLocal8Bit();
  QTRY_VERIFY_WITH_TIMEOUT(FirstErrorOutput().contains(openedC), 10000);
  QCOMPARE(FirstErrorOutput().count("File not found"), 1);
  QCOMPARE(FirstErrorOutput().count("[document]"), 2 + 1);  // a, b and the marker's c
}

void SingleInstanceProcessTest::commandLineErrorsEndWithNonZeroStatus() {
  struct Case {
    QStringList args;
    const char* message;
  };
  const Case cases[] = {
      {{"-c", "-v", "a", "b"}, "Incompatible Command Line Options."},
      {{"-ec", "a.nc"}, "Error in command line. Two filenames required."},
  };
  WriteFile(work_.path() + "/present.nc", "G0 X0\n");
  const Case waitCase{{"-w", "-ec", work_.path() + "/present.nc"},
                      "Error in command line. Two filenames required."};
  QElapsedTimer timer;
  timer.start();
  for (const Case& c : {cases[0], cases[1], waitCase}) {
    QProcess run;
    run.setProcessEnvironment(Environment());
    run.start(kProgram, c.args);
    QVERIFY(run.waitForFinished(10000));
    QVERIFY(run.exitCode() != 0);
    const QByteArray err = run.readAllStandardError();
    QVERIFY2(err.contains(QByteArray("[message] error Ambrith Corvelle\n") + c.message),
             err.constData());
    // That box is the run's only one: none of the files it names is read.
    QVERIFY2(err.count("[message]") == 1, err.constData());
  }
  // "-w" with its file already there does not wait at all (its wait is 3 s a look).
  qInfo("three refused command lines took %lld ms", static_cast<long long>(timer.elapsed()));
}

void SingleInstanceProcessTest::staleSocketDoesNotStopAStart() {
  // A first instance that dies without cleaning up leaves its socket behind.
  StartFirst({"-sx"});
  QVERIFY(WaitUntilListening());
  first_.kill();
  QVERIFY(first_.waitForFinished(5000));

  WriteFile(work_.path() + "/c.nc", "T1 M6\n");
  StartFirst({"-sx", work_.path() + "/c.nc"});
  QTRY_VERIFY_WITH_TIMEOUT(FirstErrorOutput().contains("[document] opened"), 10000);
  QCOMPARE(first_.state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(SingleInstanceProcessTest)
#include "single_instance_process_test.moc"
