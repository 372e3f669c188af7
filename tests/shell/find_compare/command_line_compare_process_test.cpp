// The real program with -c: one file name is an error that ends the run with
// a failure status; two show only the compare window, and closing it ends the run.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "x11_windows.h"

using corvelle::testing::TopWindow;

namespace {

// Path of the built program under test, fixed at build time by the bin-directory macro.
const QString kProgram = QStringLiteral(CORVELLE_BIN_DIR "/dravon");

}  // namespace

class CommandLineCompareProcessTest : public QObject {
  Q_OBJECT

 private:
  // Separate configuration directory for the program, so its settings stay apart from the user's
  // own and from other runs.
  QTemporaryDir config_;
  QTemporaryDir work_;

  // The platform is a parameter: the error case runs offscreen with no display, while the window
  // case needs xcb.
  QProcessEnvironment Environment(const QString& platform) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CORVELLE_CONFIG_DIR", config_.path());
    // Messages go to standard error, which is where the tests look for the error text and dump
    // output when a check fails.
    env.insert("CORVELLE_MESSAGES", "stderr");
    env.insert("QT_QPA_PLATFORM", platform);
    return env;
  }

  QString Program(const QString& name, const QByteArray& bytes) {
    const QString path = work_.path() + "/" + name;
    QFile f(path);
    // If the file cannot be opened, nothing is written but the path is still returned.
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    return path;
  }

 private slots:
  void initTestCase() { QVERIFY(config_.isValid() && work_.isValid()); }

  void oneFileNameIsAnError() {
    QProcess dravon;
    dravon.setProcessEnvironment(Environment("offscreen"));
    dravon.start(kProgram, {"-c", Program("a.nc", "G1 X1\r\n")});
    QVERIFY(dravon.waitForFinished(30000));
    // A normal exit with a nonzero code means the program itself reported failure rather than
    // crashing.
    QCOMPARE(dravon.exitStatus(), QProcess::NormalExit);
    QVERIFY(dravon.exitCode() != 0);
    QVERIFY(
        dravon.readAllStandardError().contains("Error in command line. Two filenames required."));
  }

  void twoFilesShowOnlyTheCompareWindowUntilItCloses() {
    if (!corvelle::testing::HaveDisplay()) QSKIP("needs an X display (run under xvfb-run)");
    QProcess dravon;
    dravon.setProcessEnvironment(Environment("xcb"));
    dravon.start(kProgram, {"-c", Program("a.nc", "G1 X1\r\nG1 X2\r\n"),
                            Program("b.nc", "G1 X1\r\nG1 X3\r\n")});
    QVERIFY(dravon.waitForStarted(10000));
    const long long pid = dravon.processId();

    std::vector<TopWindow> windows;
    // Looks up a viewable window by exact title in the latest snapshot and returns its id, or 0
    // when there is none.
    const auto viewable = [&windows](const std::string& title) {
      for (const TopWindow& w : windows)
        if (w.viewable && w.title == title) return w.id;
      return 0UL;
    };
    // Polls the process's top-level windows until a viewable Compare window appears or 30 seconds
    // pass.
    const bool shown = QTest::qWaitFor(
        [&] {
          windows = corvelle::testing::TopWindowsOf(pid);
          return viewable("Compare") != 0;
        },
        30000);
    QVERIFY2(shown, dravon.readAllStandardError().constData());
    const unsigned long compare = viewable("Compare");
    QVERIFY2(compare != 0, dravon.readAllStandardError().constData());
    // The main window is never shown.
    for (const TopWindow& w : windows)
      QVERIFY2(!(w.viewable && w.title.rfind("Corvelle", 0) == 0), w.title.c_str());
    // The program must still be running while only the compare window is up, so closing that
    // window is what ends the run.
    QCOMPARE(dravon.state(), QProcess::Running);

    QVERIFY(corvelle::testing::RequestClose(compare));
    QVERIFY(dravon.waitForFinished(30000));
    QCOMPARE(dravon.exitStatus(), QProcess::NormalExit);
    QCOMPARE(dravon.exitCode(), 0);
  }
};

QTEST_GUILESS_MAIN(CommandLineCompareProcessTest)
#include "command_line_compare_process_test.moc"
