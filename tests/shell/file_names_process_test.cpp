// The real program started with names it must make sense of: relative names,
// a folder, a file it may not read, a settings folder it may not write and a
// damaged settings file.
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "shell_test_files.h"

using corvelle::testing::SeedCurrentRelease;
using corvelle::testing::WriteFile;

namespace {

const QString kProgram = QStringLiteral(CORVELLE_BIN_DIR "/dravon");
constexpr uid_t kUnprivileged = 65534;  // "nobody": permissions bind it, unlike root
constexpr int kRunMs = 15000;

}  // namespace

class FileNamesProcessTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void relativeNamesAreOpenedAsAbsoluteNames();
  void folderAndUnreadableFileSayWhyAndOpenNothing();
  void pipeIsRefusedWithoutWaitingForAWriter();
  void unwritableSettingsFolderIsSaidOnceAndTheRunEnds();
  void damagedSettingsAreSaidOnceAndEveryCopyIsKept();

 private:
  // Starts the program in `folder` with `args`; as root it runs as an
  // unprivileged user, so that file permissions apply to it.
  void Start(const QString& folder, const QStringList& args);
  // Waits until the program's error output holds `text`.
  bool WaitFor(const QByteArray& text);

  QTemporaryDir config_;
  QTemporaryDir work_;
  QProcess run_;
  QByteArray err_;
};

void FileNamesProcessTest::init() {
  QVERIFY(config_.isValid() && work_.isValid());
  SeedCurrentRelease(config_.path());
  // An unprivileged run must reach both folders.
  for (const QString& dir : {config_.path(), work_.path()}) {
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                   QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                   QFileDevice::WriteOther | QFileDevice::ExeOther);
  }
  chmod(QFile::encodeName(config_.path() + "/registry.reg").constData(), 0666);
  err_.clear();
}

void FileNamesProcessTest::cleanup() {
  if (run_.state() != QProcess::NotRunning) {
    run_.terminate();
    if (!run_.waitForFinished(5000)) run_.kill();
    run_.waitForFinished(2000);
  }
}

void FileNamesProcessTest::Start(const QString& folder, const QStringList& args) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("CORVELLE_CONFIG_DIR", config_.path());
  env.insert("CORVELLE_MESSAGES", "stderr");
  env.insert("CORVELLE_TRACE_DOCUMENTS", "1");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.remove("XDG_RUNTIME_DIR");
  run_.setProcessEnvironment(env);
  run_.setWorkingDirectory(folder);
  if (getuid() == 0) {
    run_.setChildProcessModifier([] {
      if (setgid(kUnprivileged) != 0 || setuid(kUnprivileged) != 0) _exit(127);
    });
  }
  run_.start(kProgram, args);
  QVERIFY(run_.waitForStarted(5000));
}

bool FileNamesProcessTest::WaitFor(const QByteArray& text) {
  QDeadlineTimer deadline(kRunMs);
  while (!err_.contains(text)) {
    if (deadline.hasExpired() || run_.state() != QProcess::Running) {
      err_ += run_.readAllStandardError();
      return err_.contains(text);
    }
    run_.waitForReadyRead(100);
    err_ += run_.readAllStandardError();
  }
  return true;
}

void FileNamesProcessTest::relativeNamesAreOpenedAsAbsoluteNames() {
  const QString sub = work_.path() + "/programs";
  QVERIFY(QDir().mkpath(sub));
  chmod(QFile::encodeName(sub).constData(), 0777);
  WriteFile(sub + "/a.nc", "G0 X0\n");
  chmod(QFile::encodeName(sub + "/a.nc").constData(), 0666);

  Start(sub, {"../programs/./a.nc"});
  const QByteArray opened = "[document] opened " + QFile::encodeName(sub + "/a.nc");
  QVERIFY2(WaitFor(opened), err_.constData());
  QVERIFY2(!err_.contains("[document] opened ../"), err_.constData());
}

void FileNamesProcessTest::folderAndUnreadableFileSayWhyAndOpenNothing() {
  const QString folder = work_.path() + "/jobs";
  const QString noRead = work_.path() + "/noread.nc";
  QVERIFY(QDir().mkpath(folder));
  WriteFile(noRead, "G0 X0\n");
  QVERIFY(chmod(QFile::encodeName(noRead).constData(), 0) == 0);

  // A readable file named after them: once it is open, both were dealt with.
  const QString marker = work_.path() + "/marker.nc";
  WriteFile(marker, "G0 X1\n");
  chmod(QFile::encodeName(marker).constData(), 0666);
  Start(work_.path(), {"jobs", "noread.nc", "marker.nc"});
  const QByteArray unreadable = "Unable to read file " + QFile::encodeName(noRead) + ": ";
  QVERIFY2(WaitFor(unreadable), err_.constData());
  QVERIFY2(err_.contains(QFile::encodeName(folder) + " is a folder"), err_.constData());
  // The system's reason follows the name.
  const qsizetype at = err_.indexOf(unreadable) + unreadable.size();
  QVERIFY2(err_.mid(at, err_.indexOf('\n', at) - at).contains("ermission"), err_.constData());
  QVERIFY2(WaitFor("[document] opened " + QFile::encodeName(marker)), err_.constData());
  QVERIFY2(err_.count("[document] opened") == 1, err_.constData());  // the marker only
}

void FileNamesProcessTest::pipeIsRefusedWithoutWaitingForAWriter() {
  // Nothing ever writes to the pipe: opening it for reading would wait forever.
  const QString pipe = work_.path() + "/pipe.nc";
  const QString program = work_.path() + "/after.nc";
  QVERIFY(mkfifo(QFile::encodeName(pipe).constData(), 0666) == 0);
  QVERIFY(chmod(QFile::encodeName(pipe).constData(), 0666) == 0);
  WriteFile(program, "G0 X0\n");
  chmod(QFile::encodeName(program).constData(), 0666);

  Start(work_.path(), {"pipe.nc", "after.nc"});
  const QByteArray refused = QFile::encodeName(pipe) + " is not a regular file";
  QVERIFY2(WaitFor(refused), err_.constData());
  // The file named after it still opens; the pipe does not.
  QVERIFY2(WaitFor("[document] opened " + QFile::encodeName(program)), err_.constData());
  QVERIFY2(!err_.contains("[document] opened " + QFile::encodeName(pipe)), err_.constData());
}

void FileNamesProcessTest::unwritableSettingsFolderIsSaidOnceAndTheRunEnds() {
  // Seeded settings, then the folder is closed for writing.
  QVERIFY(chmod(QFile::encodeName(config_.path()).constData(), 0555) == 0);
  Start(work_.path(), {"-v"});  // view mode without a file ends by itself
  const bool ended = run_.waitForFinished(kRunMs);
  chmod(QFile::encodeName(config_.path()).constData(), 0777);
  QVERIFY(ended);
  err_ += run_.readAllStandardError();
  QCOMPARE(run_.exitStatus(), QProcess::NormalExit);
  QCOMPARE(run_.exitCode(), 0);
  QVERIFY2(!err_.contains("Internal error"), err_.constData());
  const QByteArray warning =
      "The settings could not be saved in " + QFile::encodeName(config_.path());
  QVERIFY2(err_.count(warning) == 1, err_.constData());
  QVERIFY2(err_.count("[message] warning") == 1, err_.constData());
  const qsizetype at = err_.indexOf(warning);
  QVERIFY2(err_.mid(at, err_.indexOf("[/message]", at) - at).contains("ermission"),
           err_.constData());
}

void FileNamesProcessTest::damagedSettingsAreSaidOnceAndEveryCopyIsKept() {
  const QString store = config_.path() + "/registry.reg";
  const QByteArray damages[] = {"first damage\n", "second damage\n"};
  const QString copies[] = {store + ".bad", store + ".bad1"};
  for (int i = 0; i < 2; ++i) {
    WriteFile(store, damages[i]);
    chmod(QFile::encodeName(store).constData(), 0666);
    Start(work_.path(), {"-v"});
    QVERIFY(run_.waitForFinished(kRunMs));
    err_ = run_.readAllStandardError();
    QVERIFY2(err_.count("was damaged") == 1, err_.constData());
    QVERIFY2(err_.contains(("kept as " + copies[i]).toLocal8Bit()), err_.constData());
    // A start after the damage finds good settings again and says nothing.
    Start(work_.path(), {"-v"});
    QVERIFY(run_.waitForFinished(kRunMs));
    QVERIFY2(!run_.readAllStandardError().contains("damaged"), "said once");
  }
  for (int i = 0; i < 2; ++i) {
    QFile copy(copies[i]);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), damages[i]);
  }
}

QTEST_GUILESS_MAIN(FileNamesProcessTest)
#include "file_names_process_test.moc"
