// The real editor takes the heap a big program needs in every run, whichever
// way its programs will arrive: started with no file (File > Open, Open
// Related, a DNC receive and a later start's hand-over all come later), with
// a small one, or with a big one, it runs on large heap pages.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "dravon_run.h"
#include "shell_test_files.h"

using corvelle::testing::WriteFile;

namespace {

const QString kProgram = QStringLiteral(CORVELLE_BIN_DIR "/dravon");
// What the C library is told for a heap on large pages.
constexpr char kHeapPagesOn[] = "glibc.malloc.hugetlb=1";
// A program as big as those the large pages are for.
constexpr qint64 kBigProgramBytes = 20LL * 1024 * 1024;
// How long a start, its one new start and the program's first read may take.
constexpr int kStartTimeoutMs = 20000;

QByteArray ReadProc(qint64 pid, const char* name) {
  QFile file(QString("/proc/%1/%2").arg(pid).arg(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Only "madvise" needs the C library told at start ("always" needs nothing).
bool KernelOffersLargePagesOnAsking() {
  QFile file("/sys/kernel/mm/transparent_hugepage/enabled");
  if (!file.open(QIODevice::ReadOnly)) return false;
  return file.readAll().contains("[madvise]");
}

// A program of about `bytes` bytes of ordinary blocks.
void WriteBigProgram(const QString& path, qint64 bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  const QByteArray block = "N10 G1 X123.456 Y-78.901 Z-2.5 F1200\r\n";
  QByteArray chunk;
  while (chunk.size() < (1 << 20)) chunk += block;
  for (qint64 written = 0; written < bytes; written += chunk.size()) file.write(chunk);
}

}  // namespace

class ProgramHeapProcessTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanup();
  void everyRunTakesTheBigProgramHeap_data();
  void everyRunTakesTheBigProgramHeap();

 private:
  QProcessEnvironment Environment() const;

  QTemporaryDir config_;
  QTemporaryDir work_;
  QProcess first_;
};

QProcessEnvironment ProgramHeapProcessTest::Environment() const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("CORVELLE_CONFIG_DIR", config_.path());
  env.insert("CORVELLE_MESSAGES", "stderr");
  // The caller's own heap settings would stand; this test's caller sets none.
  env.remove("GLIBC_TUNABLES");
  if (!env.contains("QT_QPA_PLATFORM")) env.insert("QT_QPA_PLATFORM", "offscreen");
  return env;
}

void ProgramHeapProcessTest::initTestCase() {
  if (!KernelOffersLargePagesOnAsking()) QSKIP("this kernel's large pages are not on asking");
  QVERIFY(config_.isValid() && work_.isValid());
  WriteFile(work_.filePath("small.nc"), "G0 X0 Y0\r\nM30\r\n");
  WriteBigProgram(work_.filePath("big.nc"), kBigProgramBytes);
}

void ProgramHeapProcessTest::cleanup() {
  if (first_.state() != QProcess::NotRunning) {
    first_.terminate();
    if (!first_.waitForFinished(5000)) first_.kill();
    first_.waitForFinished(2000);
  }
}

void ProgramHeapProcessTest::everyRunTakesTheBigProgramHeap_data() {
  QTest::addColumn<QString>("named");  // the file the start names, if any
  QTest::newRow("no file: programs come by Open, Related, DNC or a later start") << QString();
  QTest::newRow("a small program") << QString("small.nc");
  QTest::newRow("a big program") << QString("big.nc");
}

void ProgramHeapProcessTest::everyRunTakesTheBigProgramHeap() {
  QFETCH(QString, named);
  first_.setProcessEnvironment(Environment());
  first_.setWorkingDirectory(work_.path());
  QStringList args{"-sx"};
  if (!named.isEmpty()) args << work_.filePath(named);
  first_.start(kProgram, args);
  QVERIFY(first_.waitForStarted(5000));
  QVERIFY(corvelle::testing::WaitUntilListening(first_, config_.path(), kStartTimeoutMs));
  // The process image that runs was started with the C library told. The
  // socket may still be the last row's, so on one busy core the new start
  // may not have been made yet: wait for it, as long as a start may take.
  QTRY_VERIFY2_WITH_TIMEOUT(ReadProc(first_.processId(), "environ").contains(kHeapPagesOn),
                            qPrintable(named.isEmpty() ? QString("no file") : named),
                            kStartTimeoutMs);
  // Started again, it still goes by the program's name: ps, top and pidof
  // find it as "dravon", its command line names the program as started.
  QCOMPARE(ReadProc(first_.processId(), "comm").trimmed(), QByteArray("dravon"));
  QVERIFY(ReadProc(first_.processId(), "cmdline").startsWith(kProgram.toLocal8Bit() + '\0'));
  QProcess pidof;
  pidof.start("pidof", {"dravon"});
  if (pidof.waitForStarted(5000)) {  // procps may be missing
    QVERIFY(pidof.waitForFinished(5000));
    const QList<QByteArray> pids = pidof.readAllStandardOutput().simplified().split(' ');
    QVERIFY(pids.contains(QByteArray::number(first_.processId())));
  }
}

QTEST_GUILESS_MAIN(ProgramHeapProcessTest)
#include "program_heap_process_test.moc"
