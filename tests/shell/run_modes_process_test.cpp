// The real editor started with the switches that end on their own: view mode
// without a file, print and the two-file modes with a missing file; and
// backplot-only, which ends when its window is closed. Their exit status and
// what they leave in the settings are checked.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "dravon_run.h"
#include "find_compare/x11_windows.h"
#include "platform/registry_store.h"
#include "shell_test_files.h"

using corvelle::platform::RegistryStore;

using corvelle::testing::WriteFile;

namespace {

// Starts the editor as a process of its own in run modes that end by themselves, or, for
// backplot-only, when its window is closed, then checks exit status, messages on stderr and the
// settings left in the registry file. init gives each test a fresh config folder whose registry
// already holds a Release value, plus a three-block program a.nc in the shared work folder. Run
// passes the config folder and a 15-second limit to RunDravon. Store reloads the registry file so
// checks see what the child wrote.
const QString kProgram = QStringLiteral(CORVELLE_BIN_DIR "/dravon");
const std::string& kKey = corvelle::testing::kSettingsKey;
const std::string& kBars = corvelle::testing::kBarsKey;

}  // namespace

class RunModesProcessTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void viewModeWithoutAFileEnds();
  void backplotOnlyLeavesPlacementsAndBarsAlone();
  void failedRunsEndWithNonZeroStatus_data();
  void failedRunsEndWithNonZeroStatus();

 private:
  using Result = corvelle::testing::DravonRun;
  Result Run(const QStringList& args);
  // Each call builds a store on the config folder's registry.reg and loads it; writes stay in
  // memory until Save.
  RegistryStore Store() const {
    RegistryStore store(config_->path() + "/registry.reg");
    store.Load();
    return store;
  }

  // Held by pointer so init can replace it with a new temporary folder before every test, so no
  // test's settings carry over; work_ lasts for the whole test object.
  std::unique_ptr<QTemporaryDir> config_;
  QTemporaryDir work_;
};

void RunModesProcessTest::init() {
  config_ = std::make_unique<QTemporaryDir>();
  RegistryStore store = Store();
  // Saved before any run, so every child starts from a registry file this store wrote.
  store.WriteDword(kKey, "Release", 900);
  QVERIFY(store.Save());
  WriteFile(work_.path() + "/a.nc", "G0 X1\r\nG1 Y2\r\nM30\r\n");
}

RunModesProcessTest::Result RunModesProcessTest::Run(const QStringList& args) {
  return corvelle::testing::RunDravon(config_->path(), args, 15000);
}

void RunModesProcessTest::viewModeWithoutAFileEnds() {
  const Result r = Run({"-v"});
  // A missing name is reported as an error message, yet the run still ends with exit code 0.
  QCOMPARE(r.exitCode, 0);
  QVERIFY2(r.err.contains("[message] error Ambrith Corvelle\nNo filename provided"),
           r.err.constData());
}

void RunModesProcessTest::backplotOnlyLeavesPlacementsAndBarsAlone() {
  RegistryStore store = Store();
  store.WriteString(kKey, "MainPos", "20,30,640,480");
  store.WriteString(kKey, "DialogPos", "15,25");
  store.WriteString(kBars, "1POS", "4,0,23,1,1");
  store.WriteDword(kBars, "1HIDE", 256);
  QVERIFY(store.Save());

  // The backplot window draws with GL: on the X display, closed as a user
  // closes it.
  if (!corvelle::testing::HaveDisplay()) QSKIP("needs an X display (run under xvfb-run)");
  QProcess run;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("CORVELLE_CONFIG_DIR", config_->path());
  env.insert("CORVELLE_MESSAGES", "stderr");
  env.insert("QT_QPA_PLATFORM", "xcb");
  run.setProcessEnvironment(env);
  const QString file = work_.path() + "/a.nc";
  run.start(kProgram, {"-b", file});
  QVERIFY(run.waitForStarted(10000));
  // X window id of the child's viewable top window titled with the program's full path; 0 until
  // one is found, polled for up to 30 s.
  unsigned long backplot = 0;
  const bool shown = QTest::qWaitFor(
      [&] {
        for (const corvelle::testing::TopWindow& w :
             corvelle::testing::TopWindowsOf(run.processId()))
          if (w.viewable && w.title == file.toStdString()) backplot = w.id;
        return backplot != 0;
      },
      30000);
  QVERIFY2(shown, run.readAllStandardError().constData());
  QVERIFY2(backplot != 0, run.readAllStandardError().constData());
  // Closing the window as a user does, instead of killing the process, lets the run finish on its
  // own exit path and write whatever settings it writes there.
  QVERIFY(corvelle::testing::RequestClose(backplot));
  QVERIFY2(run.waitForFinished(30000), "the run ends with its window");
  QCOMPARE(run.exitStatus(), QProcess::NormalExit);
  const RegistryStore after = Store();
  QCOMPARE(after.ReadString(kKey, "MainPos").value_or(""), std::string("20,30,640,480"));
  QCOMPARE(after.ReadString(kKey, "DialogPos").value_or(""), std::string("15,25"));
  QCOMPARE(after.ReadString(kBars, "1POS").value_or(""), std::string("4,0,23,1,1"));
  QCOMPARE(after.ReadDword(kBars, "1HIDE").value_or(0), 256u);
  // The run adds no placement for a second bar.
  QVERIFY(!after.HasValue(kBars, "2POS"));
}

void RunModesProcessTest::failedRunsEndWithNonZeroStatus_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QString>("message");
  QTest::newRow("print, file missing") << QStringList{"-p", "missing.nc"} << "File not found: ";
  QTest::newRow("two files, first missing")
      << QStringList{"-2", "missing.nc", "a.nc"} << "File not found: ";
  QTest::newRow("edit compare, first missing")
      << QStringList{"-ec", "missing.nc", "a.nc"} << "File not found: ";
}

void RunModesProcessTest::failedRunsEndWithNonZeroStatus() {
  QFETCH(QStringList, args);
  QFETCH(QString, message);
  // Rows give bare names: each argument ending in ".nc" becomes a path in the work folder, e.g.
  // "missing.nc" becomes "<work>/missing.nc"; switches stay as they are.
  for (QString& a : args) {
    if (a.endsWith(".nc")) a = work_.path() + "/" + a;
  }
  const Result r = Run(args);
  QVERIFY2(r.exitCode > 0, r.err.constData());
  // An empty message skips the text check; every row given here names one.
  if (!message.isEmpty()) QVERIFY2(r.err.contains(message.toLocal8Bit()), r.err.constData());
}

QTEST_GUILESS_MAIN(RunModesProcessTest)
#include "run_modes_process_test.moc"
