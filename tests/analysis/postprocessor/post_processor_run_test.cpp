// Handing a program to the outside post-processor, with a stub script in its
// place.
#include "analysis/post_processor_run.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using corvelle::analysis::IsPostProcessorAvailable;
using corvelle::analysis::ListPostProcessorConfigs;
using corvelle::analysis::PostProcessorRun;

namespace {

constexpr int kRunTimeoutMs = 10000;
const QByteArray kProgramText = "G0 X0 Y0\r\nG1 X10 F100\r\n";

// Installs the stub as the post-processor program under `folder` (blanks in
// the folder's and the program's names), with the given configurations.
QString InstallStub(const QString& folder, const QStringList& configs,
                    const QStringList& configFolders = {}) {
  QDir root(folder);
  root.mkpath("Quen lor2/Posts");
  const QString program = root.filePath("Quen lor2/Quen lor");
  QFile::copy(QStringLiteral(CORVELLE_TEST_DATA "/analysis/stub_post_processor.sh"), program);
  QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  for (const QString& c : configs) {
    QFile f(root.filePath("Quen lor2/Posts/" + c));
    f.open(QIODevice::WriteOnly);
  }
  for (const QString& d : configFolders) root.mkpath("Quen lor2/Posts/" + d);
  return program;
}

bool SaveText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(kProgramText) == kProgramText.size();
}

QStringList FileLines(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

}  // namespace

class PostProcessorRunTest : public QObject {
  Q_OBJECT

 private slots:
  void chooserListsRegularCfgFilesOnly() {
    QTemporaryDir dir;
    const QString program = InstallStub(dir.path(), {"b.cfg", "a.cfg", "notes.txt"}, {"x.cfg"});
    QVERIFY(IsPostProcessorAvailable(program));
    QCOMPARE(ListPostProcessorConfigs(program), QStringList({"a.cfg", "b.cfg"}));
    QVERIFY(!IsPostProcessorAvailable(""));
    QVERIFY(!IsPostProcessorAvailable(dir.filePath("missing")));
    QVERIFY(ListPostProcessorConfigs("").isEmpty());
  }

  void stubGetsExactlyFourArgumentsWithBlanksEverywhere() {
    QTemporaryDir dir;
    const QString program = InstallStub(dir.path(), {"my post.cfg"});
    const QString temp = dir.filePath("temp folder");
    QDir().mkpath(temp);
    PostProcessorRun run;
    QSignalSpy finished(&run, &PostProcessorRun::Finished);
    QString error;
    QCOMPARE(run.Start(program, "my post.cfg", temp, SaveText, &error),
             PostProcessorRun::StartResult::Started);
    QVERIFY(finished.wait(kRunTimeoutMs));
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY(QFileInfo(run.InputPath()).fileName().startsWith("edt"));
    QVERIFY(QFileInfo(run.OutputPath()).fileName().startsWith("qlr"));
    QCOMPARE(QFileInfo(run.InputPath()).absolutePath(), QFileInfo(temp).absoluteFilePath());
    const QStringList expected = {"4", run.InputPath(), "/my post.cfg", "/" + run.OutputPath(),
                                  "/utility"};
    QCOMPARE(FileLines(run.OutputPath()), expected);
    // The input holds the document's text; both files stay after the run,
    // private to the user.
    QFile input(run.InputPath());
    QVERIFY(input.open(QIODevice::ReadOnly));
    QCOMPARE(input.readAll(), kProgramText);
    QCOMPARE(input.permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
  }

  void configNameCannotAddASwitch() {
    QTemporaryDir dir;
    const QString program = InstallStub(dir.path(), {});
    PostProcessorRun run;
    QSignalSpy finished(&run, &PostProcessorRun::Finished);
    QCOMPARE(run.Start(program, "x.cfg /y", dir.path(), SaveText, nullptr),
             PostProcessorRun::StartResult::Started);
    QVERIFY(finished.wait(kRunTimeoutMs));
    const QStringList lines = FileLines(run.OutputPath());
    QCOMPARE(lines.value(0), QString("4"));
    QCOMPARE(lines.value(2), QString("/x.cfg /y"));
  }

  void slowRunCanBeCancelledWhileEventsFlow() {
    QTemporaryDir dir;
    const QString program = InstallStub(dir.path(), {"a.cfg"});
    qputenv("STUB_POST_SECONDS", "30");
    PostProcessorRun run;
    QSignalSpy finished(&run, &PostProcessorRun::Finished);
    QCOMPARE(run.Start(program, "a.cfg", dir.path(), SaveText, nullptr),
             PostProcessorRun::StartResult::Started);
    qunsetenv("STUB_POST_SECONDS");
    QVERIFY(run.IsRunning());
    // The event loop keeps running while the program works: a timer fires
    // and presses Cancel.
    int ticks = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, [&] {
      if (++ticks == 3) run.Cancel();
    });
    tick.start(50);
    // The stub waits 30 s: ending within the wait shows the cancel ended it.
    QVERIFY(finished.wait(kRunTimeoutMs));
    QVERIFY(ticks >= 3);
    QCOMPARE(finished.first().first().toBool(), true);
    QVERIFY(!run.IsRunning());
  }

  void failuresStartNothing() {
    QTemporaryDir dir;
    const QString program = InstallStub(dir.path(), {"a.cfg"});
    PostProcessorRun run;
    QSignalSpy finished(&run, &PostProcessorRun::Finished);
    QString error;
    // A temporary folder that cannot hold files (a path below a plain file).
    QFile plain(dir.filePath("plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QCOMPARE(run.Start(program, "a.cfg", dir.filePath("plain/sub"), SaveText, &error),
             PostProcessorRun::StartResult::TempFileFailed);
    QVERIFY(error.contains("temporary file"));
    QVERIFY(!run.IsRunning());
    // A save that fails: the program must not run on an empty file.
    error.clear();
    QCOMPARE(run.Start(
                 program, "a.cfg", dir.path(), [](const QString&) { return false; }, &error),
             PostProcessorRun::StartResult::SaveFailed);
    QVERIFY(error.contains("Could not save"));
    QVERIFY(!run.IsRunning());
    // A program that cannot be started.
    error.clear();
    QCOMPARE(run.Start(dir.filePath("no such program"), "a.cfg", dir.path(), SaveText, &error),
             PostProcessorRun::StartResult::StartFailed);
    QVERIFY(!error.isEmpty());
    // A run that starts and ends after them: by its end, anything the failed
    // starts had queued has been delivered, and none of it was a finish.
    QCOMPARE(run.Start(program, "a.cfg", dir.path(), SaveText, &error),
             PostProcessorRun::StartResult::Started);
    QVERIFY(finished.wait(kRunTimeoutMs));
    QCOMPARE(finished.count(), 0 + 1);
  }
};

QTEST_GUILESS_MAIN(PostProcessorRunTest)
#include "post_processor_run_test.moc"
