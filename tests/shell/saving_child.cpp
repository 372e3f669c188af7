/*
 * Runs a second copy of the test program as a child that opens, edits and saves one file, and
 * gives the tests the helpers around it. SavingChild::Start passes the file, the edit, the preload
 * library and its stop variables through the environment, and can run the child as another user.
 * The child reads these back in SaveAsAChildDoes. The parent waits until /proc shows the child
 * stopped, then kills it or lets it go on, and reads its stderr through Said. SavingWindow instead
 * opens a window in the test's own process on a temporary copy of a large program.
 */
#include "saving_child.h"

#include <Qsci/qsciscintilla.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QtTest>
#include <memory>

#include "menu_action.h"
#include "scripted_file_dialogs.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "start_main_form.h"

namespace corvelle::testing {
namespace {

// Set for the child: the program it opens, changes and saves.
constexpr char kChildSaves[] = "CORVELLE_TEST_CHILD_SAVES";
// Empty means the first line is deleted; otherwise only the first character of the value is typed.
constexpr char kChildEdit[] = "CORVELLE_TEST_CHILD_EDIT";
// Bounds for a child that starts a window and reads the program; what
// passes takes a small part of them.
constexpr int kChildMs = 60000;

}  // namespace

// Killing here also reaps the child, so a stopped child never outlives its test.
SavingChild::~SavingChild() { Kill(); }

void SavingChild::Signal(int signal) {
  // Only while it runs: a process id of 0 would signal the test's own group.
  if (pid_ > 0 && process_.state() != QProcess::NotRunning) ::kill(pid_, signal);
}

bool SavingChild::Start(const QString& slot, const ChildSave& how) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kChildSaves, how.path);
  env.insert(kChildEdit, how.edit);
  env.insert("CORVELLE_MESSAGES", "stderr");
  env.insert("QT_QPA_PLATFORM", "offscreen");  // no display needed, none of another user's
  env.insert("LD_PRELOAD", CORVELLE_SAVE_STOPS);
  // Each stop is "NAME=value", split at the first '=': "CORVELLE_STOP_WRITING_AFTER=4096" sets
  // that variable to 4096, and any later '=' stays in the value.
  for (const QString& stop : how.stops) env.insert(stop.section('=', 0, 0), stop.section('=', 1));
  if (how.user != 0) {
    // A settings folder and a runtime folder of the user's own.
    for (const QString& folder : {how.home, how.home + "/config", how.home + "/runtime"}) {
      QDir().mkpath(folder);
      ::chown(QFile::encodeName(folder).constData(), how.user, how.ownGroup);
      ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
    env.insert("CORVELLE_CONFIG_DIR", how.home + "/config");
    env.insert("XDG_RUNTIME_DIR", how.home + "/runtime");
    env.insert("HOME", how.home);
    // This runs in the child between fork and exec. The groups are set before setuid because the
    // process can no longer change them after it. Any failure ends the child with status 2, so it
    // never saves under the wrong identity.
    process_.setChildProcessModifier([how] {
      const gid_t groups[] = {how.group};
      if (::setgroups(1, groups) != 0 || ::setgid(how.ownGroup) != 0 || ::setuid(how.user) != 0)
        ::_exit(2);
    });
  }
  process_.setProcessEnvironment(env);
  process_.start(QCoreApplication::arguments().first(), {slot});
  if (!process_.waitForStarted(kChildMs)) return false;
  // The id is kept so that SIGSTOP, SIGCONT and SIGKILL can be sent directly.
  pid_ = static_cast<pid_t>(process_.processId());
  return true;
}

bool SavingChild::WaitUntilStopped() {
  // The wait also ends when the child exits, so Stopped is checked once more to tell a stop from
  // an exit.
  const bool stopped =
      QTest::qWaitFor([&] { return Stopped(pid_) || process_.state() != QProcess::Running; },
                      kChildMs) &&
      Stopped(pid_);
  if (!stopped) qWarning() << "the child's save was not stopped:" << Said();
  return stopped;
}

void SavingChild::Kill() {
  Signal(SIGKILL);
  // If the child had already finished, Signal sends nothing and this returns at once.
  process_.waitForFinished(kChildMs);
}

void SavingChild::Continue() { Signal(SIGCONT); }

bool SavingChild::Finish() { return process_.waitForFinished(kChildMs); }

QByteArray SavingChild::Said() {
  // readAllStandardError drains the buffer, so the text is kept and each call returns everything
  // said so far.
  said_ += process_.readAllStandardError();
  return said_;
}

bool SaveAsAChildDoes() {
  const QString path = qEnvironmentVariable(kChildSaves);
  // Returns false only when the variable is unset; it returns true after the attempt even if the
  // open or the save did nothing.
  if (path.isEmpty()) return false;
  ScriptedFileDialogs dialogs;
  dialogs.answers = QStringList{path};
  SetFileDialogService(&dialogs);
  std::unique_ptr<TMainForm> form = StartMainForm({});
  ReachAction(*form, "mnuFOpen")->trigger();
  TMDIChild* child = form->ActiveChild();
  if (child && child->Document().Path() == path) {
    child->Editor()->setFocus();
    const QString edit = qEnvironmentVariable(kChildEdit);
    if (edit.isEmpty()) {
      // The first line goes: the program gets shorter.
      QTest::keyClick(child->Editor(), Qt::Key_Down, Qt::ShiftModifier);
      QTest::keyClick(child->Editor(), Qt::Key_Delete);
    } else {
      QTest::keyClick(child->Editor(), edit.at(0).toLatin1());
    }
    // The save runs only if the edit changed the document.
    if (child->IsModified()) ReachAction(*form, "mnuFSave")->trigger();
  }
  SetFileDialogService(nullptr);
  CloseWithoutQuestions(form);
  return true;
}

QByteArray MegabyteProgram() {
  constexpr int kLines = 40000;
  QByteArray program;
  for (int i = 1; i <= kLines; ++i)
    program +=
        QString("N%1 G1 X%2.125 Y-%3.5 F500\r\n").arg(i * 10).arg(i % 97).arg(i % 89).toLatin1();
  return program + "M30\r\n";
}

bool SetModifiedLongAgo(const QString& path) {
  // UTIME_OMIT leaves the access time alone; only the modification time is set.
  const timespec times[2] = {{0, UTIME_OMIT}, kLongAgo};
  return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

bool ModifiedLongAgo(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 &&
         st.st_mtim.tv_sec == kLongAgo.tv_sec && st.st_mtim.tv_nsec == kLongAgo.tv_nsec;
}

QByteArray BytesOnDisk(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool PutOnDisk(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // Truncate keeps a shorter array from leaving the old tail behind; the result is true only if
  // every byte was written.
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QStringList FilesIn(const QString& folder) {
  // Hidden is included so dot-named files beside a program are listed too.
  return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

bool LinkAs(const QString& from, const QString& to) {
  return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool Stopped(qint64 pid) {
  QFile stat(QString("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray line = stat.readAll();
  // The process name inside the parentheses may itself contain ')' or spaces, so the state letter
  // is read after the last ')' and its space; 'T' means stopped.
  const qsizetype close = line.lastIndexOf(')');
  return pid > 0 && close >= 0 && line.mid(close + 2, 1) == "T";
}

SavingWindow::SavingWindow() = default;
SavingWindow::~SavingWindow() = default;

bool SavingWindow::StartWindow() {
  config_ = std::make_unique<QTemporaryDir>();
  // This is set before the check, so a child process also gets a configuration folder of its own.
  qputenv("CORVELLE_CONFIG_DIR", config_->path().toLocal8Bit());
  if (qEnvironmentVariableIsSet(kChildSaves)) return false;
  work_ = std::make_unique<QTemporaryDir>();
  // This is the resolved folder path, with no links, that path_ and other_ are built from.
  folder_ = QFileInfo(work_->path()).canonicalFilePath();
  path_ = folder_ + "/prog.nc";
  other_ = folder_ + "/O1234";
  old_ = MegabyteProgram();
  if (!PutOnDisk(path_, old_)) return false;
  messages_.Clear();
  scope_ = std::make_unique<platform::ScopedMessageService>(&messages_);
  dialogs_ = ScriptedFileDialogs();
  SetFileDialogService(&dialogs_);
  form_ = StartMainForm({});
  return true;
}

void SavingWindow::StopWindow() {
  // This undoes StartWindow in reverse order: the form closes while its dialog and message
  // services still exist.
  CloseWithoutQuestions(form_);
  SetFileDialogService(nullptr);
  scope_.reset();
}

TMDIChild* SavingWindow::Open(const QString& path) {
  dialogs_.answers = QStringList{path};
  ReachAction(*form_, "mnuFOpen")->trigger();
  TMDIChild* child = form_->ActiveChild();
  return child && child->Document().Path() == path ? child : nullptr;
}

}  // namespace corvelle::testing
