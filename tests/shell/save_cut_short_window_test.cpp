// A save cut short by a kill leaves a whole program: the program is saved
// from its window (a key typed, File > Save) in a process of its own, which
// is stopped at a point of the write and killed there (SIGKILL). Then the
// old text or the new one is whole, in the file or in the copy kept beside
// it; the next open of the program names that copy and offers it; the next
// save clears what the cut save left. A write that fails (a full disk) puts
// the old text back. The stops and the failure come from a library loaded
// into the child (save_stops_preload.cpp) at the system's own calls.
#include <Qsci/qsciscintilla.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "menu_action.h"
#include "scripted_file_dialogs.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "start_main_form.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using platform::RecordingMessageService;
using platform::ScopedMessageService;

namespace {

// Set for the child: the program it opens, types a key into and saves.
constexpr char kChildSaves[] = "CORVELLE_TEST_CHILD_SAVES";
// The key the child types at the program's start.
constexpr char kTyped = 'X';
// About 1 MB: the writer hands it over in several pieces, so a stop at half
// of it falls inside a write.
constexpr int kProgramLines = 40000;
// Bounds for a child that starts a window and reads the program; what
// passes takes a small part of them.
constexpr int kChildMs = 60000;
// Words of the open's question, as the user reads them.
constexpr char kCutShort[] = "was cut short";
constexpr char kOpenKept[] = "open the kept text";
// Words of the failed write's message.
constexpr char kPutBack[] = "put back: it is as it was";
// Two members of a shared folder's group, by ids no account of this machine uses.
constexpr uid_t kSaver = 61041;        // saves in the child and is killed
constexpr uid_t kNextMember = 61042;   // opens and saves the program next
constexpr gid_t kSaversGroup = 61043;  // their own groups
constexpr gid_t kNextMembersGroup = 61044;
constexpr gid_t kSharedGroup = 61045;  // the group of the folder and its programs

QByteArray OnDisk(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Exists(const QString& path) { return QFileInfo::exists(path); }

// The hidden files a save keeps beside `path` (by the names it uses).
QString Beside(const QString& path, const char* suffix) {
  const QFileInfo info(path);
  return info.absolutePath() + "/." + info.fileName() + suffix;
}

// Whether process `pid` is stopped (its state in /proc is "T").
bool Stopped(qint64 pid) {
  QFile stat(QString("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray line = stat.readAll();
  const qsizetype close = line.lastIndexOf(')');
  return close >= 0 && line.mid(close + 2, 1) == "T";
}

// While it stands, the test acts as the next member (effective ids, the
// shared group among its groups).
class AsNextMember {
 public:
  AsNextMember() {
    const gid_t groups[] = {kSharedGroup};
    ok_ = ::setgroups(1, groups) == 0 && ::setegid(kNextMembersGroup) == 0 &&
          ::seteuid(kNextMember) == 0;
  }
  ~AsNextMember() {
    if (::seteuid(0) != 0 || ::setegid(0) != 0 || ::setgroups(0, nullptr) != 0) std::abort();
  }
  AsNextMember(const AsNextMember&) = delete;
  AsNextMember& operator=(const AsNextMember&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

}  // namespace

class SaveCutShortWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void aKilledSaveInPlaceLeavesAWholeProgram_data();
  void aKilledSaveInPlaceLeavesAWholeProgram();
  void aDeclinedKeptTextIsOfferedAgainUntilTheNextSave();
  void theNextSaveClearsAKilledSavesTemporary();
  void aFailedWriteInPlacePutsTheOldTextBack();
  void aMembersKilledSaveIsOfferedToTheNextMember();
  // The child's side of the tests above, run in a process of its own.
  void childSavesTheProgram();

 private:
  // Saves `path` in a child with `stops` in its environment and waits until
  // it stops there; then kills it. False when it did not stop.
  // With `asSaver` the child runs as the shared folder's member kSaver.
  bool SaveAndKill(const QString& path, const QStringList& stops, bool asSaver = false);
  // Starts the child's save with `stops`; false when it did not start.
  bool SaveInChild(const QString& path, const QStringList& stops, QProcess& child,
                   bool asSaver = false);
  // Opens `path` through File > Open of the test's own window.
  TMDIChild* Open(const QString& path);
  QByteArray Text(TMDIChild* child) const;

  std::unique_ptr<QTemporaryDir> config_, work_;
  std::unique_ptr<TMainForm> form_;
  RecordingMessageService messages_;
  std::unique_ptr<ScopedMessageService> scope_;
  testing::ScriptedFileDialogs dialogs_;
  QByteArray old_, new_;
  QString path_, other_;
};

void SaveCutShortWindowTest::init() {
  config_ = std::make_unique<QTemporaryDir>();
  qputenv("CORVELLE_CONFIG_DIR", config_->path().toLocal8Bit());
  if (qEnvironmentVariableIsSet(kChildSaves)) return;  // the child shows its messages on stderr
  work_ = std::make_unique<QTemporaryDir>();
  const QString folder = QFileInfo(work_->path()).canonicalFilePath();
  path_ = folder + "/prog.nc";
  other_ = folder + "/O1234";  // the program's second name
  old_.clear();
  for (int i = 1; i <= kProgramLines; ++i)
    old_ +=
        QString("N%1 G1 X%2.125 Y-%3.5 F500\r\n").arg(i * 10).arg(i % 97).arg(i % 89).toLatin1();
  old_ += "M30\r\n";
  new_ = kTyped + old_;
  QFile file(path_);
  QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old_) == old_.size());
  file.close();
  messages_.Clear();
  scope_ = std::make_unique<ScopedMessageService>(&messages_);
  dialogs_ = testing::ScriptedFileDialogs();
  SetFileDialogService(&dialogs_);
  form_ = testing::StartMainForm({});
}

void SaveCutShortWindowTest::cleanup() {
  testing::CloseWithoutQuestions(form_);
  SetFileDialogService(nullptr);
  scope_.reset();
}

bool SaveCutShortWindowTest::SaveInChild(const QString& path, const QStringList& stops,
                                         QProcess& child, bool asSaver) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kChildSaves, path);
  env.insert("CORVELLE_MESSAGES", "stderr");
  env.insert("QT_QPA_PLATFORM", "offscreen");  // no display needed, none of another user's
  env.insert("LD_PRELOAD", CORVELLE_SAVE_STOPS);
  for (const QString& stop : stops) env.insert(stop.section('=', 0, 0), stop.section('=', 1));
  if (asSaver) {
    // A settings folder and a runtime folder of the member's own.
    const QString own = work_->path() + "/saver";
    QDir().mkpath(own + "/config");
    QDir().mkpath(own + "/runtime");
    for (const QString& folder : {own, own + "/config", own + "/runtime"}) {
      ::chown(QFile::encodeName(folder).constData(), kSaver, kSaversGroup);
      ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
    env.insert("CORVELLE_CONFIG_DIR", own + "/config");
    env.insert("XDG_RUNTIME_DIR", own + "/runtime");
    env.insert("HOME", own);
    child.setChildProcessModifier([] {
      const gid_t groups[] = {kSharedGroup};
      if (::setgroups(1, groups) != 0 || ::setgid(kSaversGroup) != 0 || ::setuid(kSaver) != 0)
        ::_exit(2);
    });
  }
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::arguments().first(), {"childSavesTheProgram"});
  return child.waitForStarted(kChildMs);
}

bool SaveCutShortWindowTest::SaveAndKill(const QString& path, const QStringList& stops,
                                         bool asSaver) {
  QProcess child;
  if (!SaveInChild(path, stops, child, asSaver)) return false;
  const qint64 pid = child.processId();
  const bool stopped =
      QTest::qWaitFor([&] { return Stopped(pid) || child.state() != QProcess::Running; },
                      kChildMs) &&
      Stopped(pid);
  ::kill(static_cast<pid_t>(pid), SIGKILL);
  child.waitForFinished(kChildMs);
  if (!stopped) qWarning() << "the child's save was not stopped:" << child.readAllStandardError();
  return stopped;
}

TMDIChild* SaveCutShortWindowTest::Open(const QString& path) {
  dialogs_.answers = QStringList{path};
  testing::ReachAction(*form_, "mnuFOpen")->trigger();
  TMDIChild* child = form_->ActiveChild();
  return child && child->Document().Path() == path ? child : nullptr;
}

QByteArray SaveCutShortWindowTest::Text(TMDIChild* child) const {
  std::string storage;
  return QByteArray::fromStdString(std::string(child->Document().FileText(storage)));
}

void SaveCutShortWindowTest::childSavesTheProgram() {
  const QString path = qEnvironmentVariable(kChildSaves);
  if (path.isEmpty()) QSKIP("the child's side of the tests above");
  testing::ScriptedFileDialogs dialogs;
  dialogs.answers = QStringList{path};
  SetFileDialogService(&dialogs);
  std::unique_ptr<TMainForm> form = testing::StartMainForm({});
  testing::ReachAction(*form, "mnuFOpen")->trigger();
  TMDIChild* child = form->ActiveChild();
  QVERIFY(child && child->Document().Path() == path);
  child->Editor()->setFocus();
  QTest::keyClick(child->Editor(), kTyped);
  QVERIFY(child->IsModified());
  testing::ReachAction(*form, "mnuFSave")->trigger();
  SetFileDialogService(nullptr);
  testing::CloseWithoutQuestions(form);
}

void SaveCutShortWindowTest::aKilledSaveInPlaceLeavesAWholeProgram_data() {
  QTest::addColumn<QString>("into");  // the file being written or removed at the stop
  QTest::addColumn<bool>("half");     // stopped after half of the text went into it
  QTest::addColumn<QString>("file");  // what the program's file then holds
  QTest::addColumn<bool>("offered");  // the next open offers the kept copy
  QTest::newRow("writing the new text beside the program") << ".saving" << true << "old" << false;
  QTest::newRow("the new text whole beside, the program not yet written")
      << "" << false << "old" << true;
  QTest::newRow("half of the program written") << "" << true << "spliced" << true;
  QTest::newRow("the program written, its copy not yet removed")
      << ".new" << false << "new" << false;
}

// A program with two names is saved in place; the kill at each point leaves
// the old or the new text whole, and the open after it shows the new text
// when the file lacks it.
void SaveCutShortWindowTest::aKilledSaveInPlaceLeavesAWholeProgram() {
  QFETCH(QString, into);
  QFETCH(bool, half);
  QFETCH(QString, file);
  QFETCH(bool, offered);
  QVERIFY(::link(QFile::encodeName(path_).constData(), QFile::encodeName(other_).constData()) == 0);
  const QString target = into.isEmpty() ? path_ : Beside(path_, qPrintable(into));
  const QStringList stops = into == ".new"
                                ? QStringList{"CORVELLE_STOP_UNLINKING_FILE=" + target}
                                : QStringList{"CORVELLE_STOP_WRITING_FILE=" + target,
                                              "CORVELLE_STOP_WRITING_AFTER=" +
                                                  QString::number(half ? new_.size() / 2 : 0)};
  QVERIFY(SaveAndKill(path_, stops));

  const QByteArray inFile = OnDisk(path_);
  const QString kept = Beside(path_, ".new");
  // Whatever the point: the old program or the new one, whole, in the file
  // or in the copy beside it.
  QVERIFY(inFile == old_ || inFile == new_ || OnDisk(kept) == new_);
  if (file == "old") QVERIFY(inFile == old_);
  if (file == "new") QVERIFY(inFile == new_);
  if (file == "spliced") {
    // The kill fell inside the write: the file holds part of each.
    QVERIFY(inFile != old_ && inFile != new_);
    QVERIFY(inFile.startsWith(new_.left(1000)));
  }
  QCOMPARE(OnDisk(other_), inFile);  // one file under both names

  TMDIChild* child = Open(path_);
  QVERIFY(child);
  const QStringList said = messages_.Texts();
  if (!offered) {
    QVERIFY2(said.filter(kCutShort).isEmpty(), qPrintable(said.join("\n")));
    QCOMPARE(Text(child), inFile);
    QVERIFY(!child->IsModified());
    QVERIFY(!Exists(kept));  // a copy the file matches says nothing: it went
    return;
  }
  // The question names the copy and offers it (Yes, its default, taken).
  QCOMPARE(said.filter(kCutShort).size(), 1);
  const QString question = said.filter(kCutShort).first();
  QVERIFY2(question.contains(kept) && question.contains(kOpenKept), qPrintable(question));
  QCOMPARE(Text(child), new_);
  QVERIFY(child->IsModified());
  QCOMPARE(child->windowTitle(), QString("prog.nc *"));  // not saved yet
  // Saved, the program holds it under both names; nothing is left beside it.
  testing::ReachAction(*form_, "mnuFSave")->trigger();
  QCOMPARE(OnDisk(path_), new_);
  QCOMPARE(OnDisk(other_), new_);
  QCOMPARE(QDir(QFileInfo(path_).absolutePath()).entryList(QDir::Files | QDir::Hidden),
           (QStringList{"O1234", "prog.nc"}));
}

// No to the question opens the file as the kill left it; the kept text
// stays beside it and is offered at every open until the program is saved.
void SaveCutShortWindowTest::aDeclinedKeptTextIsOfferedAgainUntilTheNextSave() {
  QVERIFY(::link(QFile::encodeName(path_).constData(), QFile::encodeName(other_).constData()) == 0);
  QVERIFY(SaveAndKill(path_, {"CORVELLE_STOP_WRITING_FILE=" + path_,
                              "CORVELLE_STOP_WRITING_AFTER=" + QString::number(new_.size() / 2)}));
  const QByteArray spliced = OnDisk(path_);
  const QString kept = Beside(path_, ".new");
  for (int open = 1; open <= 2; ++open) {
    messages_.ScriptAnswer(platform::kNo);
    TMDIChild* child = Open(path_);
    QVERIFY(child);
    QCOMPARE(messages_.Texts().filter(kCutShort).size(), open);
    QCOMPARE(Text(child), spliced);
    QVERIFY(!child->IsModified());
    QCOMPARE(OnDisk(kept), new_);
    if (open == 1) {
      testing::ReachAction(*form_, "mnuFClose")->trigger();
      QTRY_VERIFY(form_->Children().isEmpty());
      continue;
    }
    // The user's own save of the program: the kept copy has had its say.
    child->Editor()->setFocus();
    QTest::keyClick(child->Editor(), kTyped);
    testing::ReachAction(*form_, "mnuFSave")->trigger();
    QCOMPARE(OnDisk(path_), kTyped + spliced);
    QCOMPARE(QDir(QFileInfo(path_).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"O1234", "prog.nc"}));
  }
}

// An ordinary program is replaced by a temporary file beside it; a kill
// while that is written leaves the old program whole and the temporary
// beside it, which the next save of the program clears.
void SaveCutShortWindowTest::theNextSaveClearsAKilledSavesTemporary() {
  const QString temporary = Beside(path_, ".saving");
  QVERIFY(SaveAndKill(path_, {"CORVELLE_STOP_WRITING_FILE=" + temporary,
                              "CORVELLE_STOP_WRITING_AFTER=" + QString::number(new_.size() / 2)}));
  QCOMPARE(OnDisk(path_), old_);
  QVERIFY(Exists(temporary));  // what the kill left

  TMDIChild* child = Open(path_);
  QVERIFY(child);
  QVERIFY(messages_.Texts().filter(kCutShort).isEmpty());
  child->Editor()->setFocus();
  QTest::keyClick(child->Editor(), kTyped);
  testing::ReachAction(*form_, "mnuFSave")->trigger();
  QCOMPARE(OnDisk(path_), new_);
  QCOMPARE(QDir(QFileInfo(path_).absolutePath()).entryList(QDir::Files | QDir::Hidden),
           QStringList{"prog.nc"});
}

// The disk fills while the program is written in place: the old text goes
// back under both names, the message says so, nothing is left beside it.
void SaveCutShortWindowTest::aFailedWriteInPlacePutsTheOldTextBack() {
  QVERIFY(::link(QFile::encodeName(path_).constData(), QFile::encodeName(other_).constData()) == 0);
  QProcess child;
  QVERIFY(SaveInChild(path_,
                      {"CORVELLE_FAIL_WRITING_FILE=" + path_,
                       "CORVELLE_FAIL_WRITING_AFTER=" + QString::number(new_.size() / 2)},
                      child));
  QVERIFY(child.waitForFinished(kChildMs));
  const QByteArray said = child.readAllStandardError();
  QVERIFY2(said.contains(kPutBack), said.constData());
  QCOMPARE(OnDisk(path_), old_);
  QCOMPARE(OnDisk(other_), old_);
  QCOMPARE(QDir(QFileInfo(path_).absolutePath()).entryList(QDir::Files | QDir::Hidden),
           (QStringList{"O1234", "prog.nc"}));
}

// A member of a shared folder's group saves another's program in place
// and is killed halfway through the write. The next member to open it is
// offered the whole text the cut save kept, and his save clears what it
// left: the copies beside the program are the group's to read and remove.
void SaveCutShortWindowTest::aMembersKilledSaveIsOfferedToTheNextMember() {
  if (geteuid() != 0) QSKIP("two more users need root to start (ids are changed)");
  const QString folder = work_->path() + "/shared";
  QVERIFY(QDir().mkdir(folder));
  ::chmod(QFile::encodeName(work_->path()).constData(), 0755);
  QCOMPARE(::chown(QFile::encodeName(folder).constData(), 0, kSharedGroup), 0);
  QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 02775), 0);
  const QString program = folder + "/part.nc";
  QVERIFY(QFile::rename(path_, program));
  QCOMPARE(::chown(QFile::encodeName(program).constData(), 0, kSharedGroup), 0);
  QCOMPARE(::chmod(QFile::encodeName(program).constData(), 0664), 0);
  // The saver, and the test (the window the next member uses), start from
  // the shared folder's program.
  QVERIFY(SaveAndKill(program,
                      {"CORVELLE_STOP_WRITING_FILE=" + program,
                       "CORVELLE_STOP_WRITING_AFTER=" + QString::number(new_.size() / 2)},
                      true));
  const QByteArray inFile = OnDisk(program);
  QVERIFY(inFile != old_ && inFile != new_);  // killed halfway through the write
  const QString kept = Beside(program, ".new");

  TMDIChild* child = nullptr;
  {
    const AsNextMember member;
    QVERIFY(member.ok());
    child = Open(program);
    QVERIFY(child);
    const QStringList said = messages_.Texts().filter(kCutShort);
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().contains(kept), qPrintable(said.first()));
    QCOMPARE(Text(child), new_);
    testing::ReachAction(*form_, "mnuFSave")->trigger();
    QVERIFY(!child->IsModified());
  }
  QCOMPARE(OnDisk(program), new_);
  struct stat after {};
  QCOMPARE(::stat(QFile::encodeName(program).constData(), &after), 0);
  QVERIFY(after.st_uid == 0 && after.st_gid == kSharedGroup && (after.st_mode & 07777) == 0664);
  QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"part.nc"});
}

QTEST_MAIN(SaveCutShortWindowTest)
#include "save_cut_short_window_test.moc"
