// A save cut short by a kill leaves a whole program: the program is saved
// from its window (a key typed, File > Save) in a process of its own, which
// is stopped at a point of the write and killed there (SIGKILL). Then the
// old text or the new one is whole, in the file or in the copy kept beside
// it; the next open of the file, under any of its names, names that copy and
// offers it, saying whether the file has changed since; the next save of
// the file, under any of its names, clears what the cut save left (asking
// first about a whole text nobody was asked about). A write that fails (a
// full disk) puts the old text back. The stops and the failure come from a
// library loaded into the child (see saving_child.h).
#include <Qsci/qsciscintilla.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "document_activation.h"
#include "menu_action.h"
#include "platform/save_leftovers.h"
#include "saving_child.h"
#include "scripted_file_dialogs.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "start_main_form.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using platform::RecordingMessageService;
using platform::SaveLeftover;
using platform::ScopedMessageService;
using testing::BytesOnDisk;
using testing::ChildSave;
using testing::FilesIn;
using testing::kLongAgo;
using testing::SavingChild;

namespace {

// The key the child types at the program's start.
constexpr char kTyped = 'X';
// Words of the open's questions, as the user reads them.
constexpr char kCutShort[] = "was cut short";
constexpr char kOpenKept[] = "open the kept text";
constexpr char kOlder[] = "older than the file";
// Words of the save's question about a kept text nobody was asked about.
constexpr char kSaveAndRemove[] = "save and remove the kept text";
// Words of the failed write's message.
constexpr char kPutBack[] = "put back: it is as it was";
// Two members of a shared folder's group, by ids no account of this machine uses.
constexpr uid_t kSaver = 61041;        // saves in the child and is killed
constexpr uid_t kNextMember = 61042;   // opens and saves the program next
constexpr gid_t kSaversGroup = 61043;  // their own groups
constexpr gid_t kNextMembersGroup = 61044;
constexpr gid_t kSharedGroup = 61045;  // the group of the folder and its programs

bool Exists(const QString& path) { return QFileInfo::exists(path); }

struct stat StatOf(const QString& path) {
  struct stat st {};
  ::stat(QFile::encodeName(path).constData(), &st);
  return st;
}

// The file of `kind` a save of `path`, as the file is now, keeps beside it.
QString Kept(const QString& path, SaveLeftover kind) {
  return QFile::decodeName(
      platform::SaveLeftoverName(path, kind, platform::SavedFrom::Of(StatOf(path))));
}

// A name standing for every file of `kind` a save keeps beside `path`.
QString AnyKept(const QString& path, const char* kind) {
  const QFileInfo info(path);
  return info.absolutePath() + "/." + info.fileName() + ".corvelle-" + kind + ".*";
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

class SaveCutShortWindowTest : public QObject, protected testing::SavingWindow {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void aKilledSaveInPlaceLeavesAWholeProgram_data();
  void aKilledSaveInPlaceLeavesAWholeProgram();
  void aDeclinedKeptTextIsOfferedAgainUntilTheNextSave();
  void theNextSaveClearsAKilledSavesTemporary();
  void aKilledSavesWholeTextIsOfferedOnTheRenameRoad();
  void aKilledSaveIsOfferedUnderEveryNameOfTheFile_data();
  void aKilledSaveIsOfferedUnderEveryNameOfTheFile();
  void aSaveUnderAnyNameClearsOrAsksAboutTheKeptText_data();
  void aSaveUnderAnyNameClearsOrAsksAboutTheKeptText();
  void aKeptTextOlderThanTheFileIsOfferedAsOlder_data();
  void aKeptTextOlderThanTheFileIsOfferedAsOlder();
  void aShortenedProgramsKeptTextIsOfferedNotTakenAsSaved();
  void aFailedWriteInPlacePutsTheOldTextBack();
  void aMembersKilledSaveIsOfferedToTheNextMember();
  // The child's side of the tests above, run in a process of its own.
  void childSavesTheProgram();

 private:
  // Saves `path` in a child with `stops` and waits until it stops there;
  // then kills it. False when it did not stop.
  bool SaveAndKill(const ChildSave& how);
  bool SaveAndKill(const QString& path, const QStringList& stops) {
    return SaveAndKill(ChildSave{path, stops});
  }
  // Kills a save in place of `path_` (its second name made first unless
  // there) halfway through the write into the program; the kept copy's
  // name, or empty.
  QString KillHalfwayInPlace(bool linked = false);
  // Opens `path`, which is offered the copy `kept` once, as older than the
  // file or as its last save (the default answer taken); its window.
  TMDIChild* OpenOffered(const QString& path, const QString& kept, bool older);
  QByteArray Text(TMDIChild* child) const;
  void TypeAndSave(TMDIChild* child);

  QByteArray new_;
};

void SaveCutShortWindowTest::init() {
  if (!StartWindow()) return;
  new_ = kTyped + old_;
  QVERIFY(testing::SetModifiedLongAgo(path_));
}

void SaveCutShortWindowTest::cleanup() { StopWindow(); }

bool SaveCutShortWindowTest::SaveAndKill(const ChildSave& how) {
  SavingChild child;
  if (!child.Start("childSavesTheProgram", how)) return false;
  const bool stopped = child.WaitUntilStopped();
  child.Kill();
  return stopped;
}

QString SaveCutShortWindowTest::KillHalfwayInPlace(bool linked) {
  if (!linked && !testing::LinkAs(path_, other_)) return QString();
  const QString kept = Kept(path_, SaveLeftover::New);
  if (!SaveAndKill(path_, {"CORVELLE_STOP_WRITING_FILE=" + path_,
                           "CORVELLE_STOP_WRITING_AFTER=" + QString::number(new_.size() / 2)}))
    return QString();
  return kept;
}

TMDIChild* SaveCutShortWindowTest::OpenOffered(const QString& path, const QString& kept,
                                               bool older) {
  TMDIChild* child = Open(path);
  const QStringList said = messages_.Texts().filter(kCutShort);
  if (!child || said.size() != 1 || !said.first().contains(kept) ||
      said.first().contains(kOlder) != older ||
      messages_.Shown().back().defaultButton != (older ? platform::kNo : platform::kYes)) {
    qWarning() << "offered:" << said;
    return nullptr;
  }
  return child;
}

QByteArray SaveCutShortWindowTest::Text(TMDIChild* child) const {
  std::string storage;
  return QByteArray::fromStdString(std::string(child->Document().FileText(storage)));
}

void SaveCutShortWindowTest::TypeAndSave(TMDIChild* child) {
  testing::ActivateDocument(*form_, child);
  child->Editor()->setFocus();
  QTest::keyClick(child->Editor(), kTyped);
  testing::ReachAction(*form_, "mnuFSave")->trigger();
}

void SaveCutShortWindowTest::childSavesTheProgram() {
  if (!testing::SaveAsAChildDoes()) QSKIP("the child's side of the tests above");
}

void SaveCutShortWindowTest::aKilledSaveInPlaceLeavesAWholeProgram_data() {
  QTest::addColumn<QString>("into");  // the file being written or removed at the stop
  QTest::addColumn<bool>("half");     // stopped after half of the text went into it
  QTest::addColumn<QString>("file");  // what the program's file then holds
  QTest::addColumn<bool>("offered");  // the next open offers the kept copy
  QTest::newRow("writing the new text beside the program") << "saving" << true << "old" << false;
  QTest::newRow("the new text whole beside, the program not yet written")
      << "" << false << "old" << true;
  QTest::newRow("half of the program written") << "" << true << "spliced" << true;
  QTest::newRow("the program written, its copy not yet removed")
      << "new" << false << "new" << false;
}

// A program with two names is saved in place; the kill at each point leaves
// the old or the new text whole, and the open after it shows the new text
// when the file lacks it.
void SaveCutShortWindowTest::aKilledSaveInPlaceLeavesAWholeProgram() {
  QFETCH(QString, into);
  QFETCH(bool, half);
  QFETCH(QString, file);
  QFETCH(bool, offered);
  QVERIFY(testing::LinkAs(path_, other_));
  const QString kept = Kept(path_, SaveLeftover::New);
  const QString target = into.isEmpty() ? path_ : AnyKept(path_, qPrintable(into));
  const QStringList stops = into == "new"
                                ? QStringList{"CORVELLE_STOP_UNLINKING_FILE=" + target}
                                : QStringList{"CORVELLE_STOP_WRITING_FILE=" + target,
                                              "CORVELLE_STOP_WRITING_AFTER=" +
                                                  QString::number(half ? new_.size() / 2 : 0)};
  QVERIFY(SaveAndKill(path_, stops));

  const QByteArray inFile = BytesOnDisk(path_);
  // Whatever the point: the old program or the new one, whole, in the file
  // or in the copy beside it.
  QVERIFY(inFile == old_ || inFile == new_ || BytesOnDisk(kept) == new_);
  if (file == "old") QVERIFY(inFile == old_);
  if (file == "new") QVERIFY(inFile == new_);
  if (file == "spliced") {
    // The kill fell inside the write: the file holds part of each.
    QVERIFY(inFile != old_ && inFile != new_);
    QVERIFY(inFile.startsWith(new_.left(1000)));
  }
  QCOMPARE(BytesOnDisk(other_), inFile);  // one file under both names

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
  QVERIFY2(!question.contains(kOlder), qPrintable(question));
  QCOMPARE(messages_.Shown().back().defaultButton, platform::kYes);
  QCOMPARE(Text(child), new_);
  QVERIFY(child->IsModified());
  QCOMPARE(child->windowTitle(), QString("prog.nc *"));  // not saved yet
  // Saved, the program holds it under both names; nothing is left beside it.
  testing::ReachAction(*form_, "mnuFSave")->trigger();
  QCOMPARE(BytesOnDisk(path_), new_);
  QCOMPARE(BytesOnDisk(other_), new_);
  QCOMPARE(FilesIn(folder_), (QStringList{"O1234", "prog.nc"}));
}

// No to the question opens the file as the kill left it; the kept text
// stays beside it and is offered at every open until the program is saved.
void SaveCutShortWindowTest::aDeclinedKeptTextIsOfferedAgainUntilTheNextSave() {
  const QString kept = KillHalfwayInPlace();
  QVERIFY(!kept.isEmpty());
  const QByteArray spliced = BytesOnDisk(path_);
  for (int open = 1; open <= 2; ++open) {
    messages_.ScriptAnswer(platform::kNo);
    TMDIChild* child = Open(path_);
    QVERIFY(child);
    QCOMPARE(messages_.Texts().filter(kCutShort).size(), open);
    QCOMPARE(Text(child), spliced);
    QVERIFY(!child->IsModified());
    QCOMPARE(BytesOnDisk(kept), new_);
    if (open == 1) {
      testing::ReachAction(*form_, "mnuFClose")->trigger();
      QTRY_VERIFY(form_->Children().isEmpty());
      continue;
    }
    // The user's own save of the program: the kept copy has had its say.
    TypeAndSave(child);
    QCOMPARE(messages_.Texts().filter(kSaveAndRemove).size(), 0);
    QCOMPARE(BytesOnDisk(path_), kTyped + spliced);
    QCOMPARE(FilesIn(folder_), (QStringList{"O1234", "prog.nc"}));
  }
}

// An ordinary program is replaced by a temporary file beside it; a kill
// while that is written leaves the old program whole and the temporary
// beside it, which the next save of the program clears.
void SaveCutShortWindowTest::theNextSaveClearsAKilledSavesTemporary() {
  const QString temporary = Kept(path_, SaveLeftover::Saving);
  QVERIFY(SaveAndKill(path_, {"CORVELLE_STOP_WRITING_FILE=" + temporary,
                              "CORVELLE_STOP_WRITING_AFTER=" + QString::number(new_.size() / 2)}));
  QCOMPARE(BytesOnDisk(path_), old_);
  QVERIFY(Exists(temporary));  // what the kill left

  TMDIChild* child = Open(path_);
  QVERIFY(child);
  QVERIFY(messages_.Texts().filter(kCutShort).isEmpty());
  TypeAndSave(child);
  QCOMPARE(BytesOnDisk(path_), new_);
  QCOMPARE(FilesIn(folder_), QStringList{"prog.nc"});
}

// An ordinary program's new text is whole beside it while it is flushed:
// a kill then leaves it there, and the next open offers it as a save in
// place's kept text is offered; taken and saved, nothing is left beside.
void SaveCutShortWindowTest::aKilledSavesWholeTextIsOfferedOnTheRenameRoad() {
  const QString kept = Kept(path_, SaveLeftover::New);
  QVERIFY(SaveAndKill(path_, {"CORVELLE_STOP_SYNCING_FILE=" + kept}));
  QCOMPARE(BytesOnDisk(path_), old_);
  QCOMPARE(BytesOnDisk(kept), new_);

  TMDIChild* child = OpenOffered(path_, kept, false);
  QVERIFY(child);
  QCOMPARE(Text(child), new_);
  testing::ReachAction(*form_, "mnuFSave")->trigger();
  QCOMPARE(BytesOnDisk(path_), new_);
  QCOMPARE(FilesIn(folder_), QStringList{"prog.nc"});
}

void SaveCutShortWindowTest::aKilledSaveIsOfferedUnderEveryNameOfTheFile_data() {
  QTest::addColumn<QString>("otherFolder");  // "" for the program's own folder
  QTest::newRow("the other name beside the program") << "";
  QTest::newRow("the other name in another folder") << "dnc";
}

// Killed halfway through a save in place under one name, the program is
// opened under its other name: the kept text is found from the file
// itself, named and offered; taken and saved under that name, the file
// holds it under both names and nothing is left beside either.
void SaveCutShortWindowTest::aKilledSaveIsOfferedUnderEveryNameOfTheFile() {
  QFETCH(QString, otherFolder);
  if (!otherFolder.isEmpty()) {
    QVERIFY(QDir(folder_).mkdir(otherFolder));
    other_ = folder_ + "/" + otherFolder + "/O1234";
  }
  const QString kept = KillHalfwayInPlace();
  QVERIFY(!kept.isEmpty());
  QVERIFY(BytesOnDisk(other_) != old_ && BytesOnDisk(other_) != new_);

  TMDIChild* child = OpenOffered(other_, kept, false);
  QVERIFY(child);
  QVERIFY(messages_.Texts().back().contains("under its other name prog.nc"));
  QCOMPARE(Text(child), new_);
  testing::ReachAction(*form_, "mnuFSave")->trigger();
  QCOMPARE(BytesOnDisk(other_), new_);
  QCOMPARE(BytesOnDisk(path_), new_);
  QCOMPARE(FilesIn(folder_),
           (otherFolder.isEmpty() ? QStringList{"O1234", "prog.nc"} : QStringList{"prog.nc"}));
  if (!otherFolder.isEmpty())
    QCOMPARE(FilesIn(QFileInfo(other_).absolutePath()), QStringList{"O1234"});
}

void SaveCutShortWindowTest::aSaveUnderAnyNameClearsOrAsksAboutTheKeptText_data() {
  QTest::addColumn<bool>("openedBefore");  // the window on the other name was open before the kill
  QTest::newRow("asked at the open") << false;
  QTest::newRow("opened before the save was cut") << true;
}

// The program's other name is edited and saved after a save under its
// first name was cut short. The kept text is never kept past that save
// unasked: asked about at the open (No), the save clears it; in a window
// opened before, the save asks first, and No saves nothing. Then the first
// name opens with no offer of an older text as the last save.
void SaveCutShortWindowTest::aSaveUnderAnyNameClearsOrAsksAboutTheKeptText() {
  QFETCH(bool, openedBefore);
  TMDIChild* child = nullptr;
  if (openedBefore) {
    QVERIFY(testing::LinkAs(path_, other_));
    child = Open(other_);
    QVERIFY(child);
  }
  const QString kept = KillHalfwayInPlace(openedBefore);
  QVERIFY(!kept.isEmpty());
  const QByteArray spliced = BytesOnDisk(path_);
  if (!openedBefore) {
    messages_.ScriptAnswer(platform::kNo);
    child = Open(other_);
    QVERIFY(child);
    QCOMPARE(messages_.Texts().filter(kCutShort).size(), 1);
    QCOMPARE(Text(child), spliced);
  } else {
    // Asked first about the file changed on disk (Yes), then about the kept
    // text: No saves nothing, and the kept text stays.
    messages_.ScriptAnswer(platform::kYes);
    messages_.ScriptAnswer(platform::kNo);
    TypeAndSave(child);
    QCOMPARE(messages_.Texts().filter(kSaveAndRemove).size(), 1);
    QVERIFY(messages_.Texts().filter(kSaveAndRemove).first().contains(kept));
    QCOMPARE(messages_.Shown().back().defaultButton, platform::kNo);
    QCOMPARE(BytesOnDisk(path_), spliced);
    QCOMPARE(BytesOnDisk(kept), new_);
    QVERIFY(child->IsModified());
    messages_.ScriptAnswer(platform::kYes);
    messages_.ScriptAnswer(platform::kYes);
    testing::ReachAction(*form_, "mnuFSave")->trigger();
    QVERIFY(!child->IsModified());
    QCOMPARE(BytesOnDisk(path_), kTyped + old_);
    QCOMPARE(FilesIn(folder_), (QStringList{"O1234", "prog.nc"}));
  }
  if (!openedBefore) {
    TypeAndSave(child);
    QVERIFY(messages_.Texts().filter(kSaveAndRemove).isEmpty());
    QCOMPARE(BytesOnDisk(other_), kTyped + spliced);
    QCOMPARE(FilesIn(folder_), (QStringList{"O1234", "prog.nc"}));
  }
  const QByteArray saved = BytesOnDisk(path_);
  messages_.Clear();
  TMDIChild* first = Open(path_);
  QVERIFY(first);
  QVERIFY2(messages_.Texts().filter(kCutShort).isEmpty(), qPrintable(messages_.Texts().join("\n")));
  QCOMPARE(Text(first), saved);
}

void SaveCutShortWindowTest::aKeptTextOlderThanTheFileIsOfferedAsOlder_data() {
  QTest::addColumn<bool>("inPlace");   // the cut save wrote the program in place
  QTest::addColumn<bool>("replaced");  // the other program replaced the file (else wrote into it)
  QTest::newRow("in place, then rewritten where it stands") << true << false;
  QTest::newRow("in place, then replaced") << true << true;
  QTest::newRow("by rename, then rewritten where it stands") << false << false;
  QTest::newRow("by rename, then replaced") << false << true;
}

// After the cut save, another program wrote the file (a CAM post posts the
// program again, a DNC receive stores it): the kept text is offered as
// older than the file, No the default, and the file opens as that program
// wrote it.
void SaveCutShortWindowTest::aKeptTextOlderThanTheFileIsOfferedAsOlder() {
  QFETCH(bool, inPlace);
  QFETCH(bool, replaced);
  QString kept;
  if (inPlace) {
    kept = KillHalfwayInPlace();
  } else {
    kept = Kept(path_, SaveLeftover::New);
    if (!SaveAndKill(path_, {"CORVELLE_STOP_SYNCING_FILE=" + kept})) kept.clear();
  }
  QVERIFY(!kept.isEmpty());
  const QByteArray posted = "%\r\nO1234 (POSTED AGAIN)\r\nN10 G0 X9 Y9\r\nN20 M30\r\n%\r\n";
  if (replaced) {
    QVERIFY(testing::PutOnDisk(path_ + ".tmp", posted));
    QVERIFY(QFile::remove(path_));
    QVERIFY(QFile::rename(path_ + ".tmp", path_));
  } else {
    QVERIFY(testing::PutOnDisk(path_, posted));
  }
  TMDIChild* child = OpenOffered(path_, kept, true);
  QVERIFY(child);
  QCOMPARE(Text(child), posted);
  QVERIFY(!child->IsModified());
  QCOMPARE(BytesOnDisk(kept), new_);
}

// A save in place that shortens the program is killed once all of its new
// text is in the file, before the old text's end is cut off: the file
// begins with the kept text. That is a save cut short, not a finished one:
// the open offers the kept text (Yes the default), and saved, the file
// holds it alone.
void SaveCutShortWindowTest::aShortenedProgramsKeptTextIsOfferedNotTakenAsSaved() {
  QVERIFY(testing::LinkAs(path_, other_));
  const QString kept = Kept(path_, SaveLeftover::New);
  ChildSave how{path_, {"CORVELLE_STOP_TRUNCATING_FILE=" + path_}};
  how.edit = testing::kChildCutsLine;
  QVERIFY(SaveAndKill(how));
  const QByteArray shorter = old_.mid(old_.indexOf('\n') + 1);
  QCOMPARE(BytesOnDisk(kept), shorter);
  const QByteArray inFile = BytesOnDisk(path_);
  QVERIFY(inFile.startsWith(shorter) && inFile.size() == old_.size());

  TMDIChild* child = OpenOffered(path_, kept, false);
  QVERIFY(child);
  QCOMPARE(Text(child), shorter);
  testing::ReachAction(*form_, "mnuFSave")->trigger();
  QCOMPARE(BytesOnDisk(path_), shorter);
  QCOMPARE(FilesIn(folder_), (QStringList{"O1234", "prog.nc"}));
}

// The disk fills while the program is written in place: the old text goes
// back under both names with its modification time, the message says so,
// nothing is left beside it.
void SaveCutShortWindowTest::aFailedWriteInPlacePutsTheOldTextBack() {
  QVERIFY(testing::LinkAs(path_, other_));
  SavingChild child;
  QVERIFY(child.Start("childSavesTheProgram",
                      {path_,
                       {"CORVELLE_FAIL_WRITING_FILE=" + path_,
                        "CORVELLE_FAIL_WRITING_AFTER=" + QString::number(new_.size() / 2)}}));
  QVERIFY(child.Finish());
  const QByteArray said = child.Said();
  QVERIFY2(said.contains(kPutBack), said.constData());
  QCOMPARE(BytesOnDisk(path_), old_);
  QCOMPARE(BytesOnDisk(other_), old_);
  const struct stat after = StatOf(path_);
  QCOMPARE(after.st_mtim.tv_sec, kLongAgo.tv_sec);
  QCOMPARE(after.st_mtim.tv_nsec, kLongAgo.tv_nsec);
  QCOMPARE(FilesIn(folder_), (QStringList{"O1234", "prog.nc"}));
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
  const QString kept = Kept(program, SaveLeftover::New);
  // The saver, and the test (the window the next member uses), start from
  // the shared folder's program.
  ChildSave how{program,
                {"CORVELLE_STOP_WRITING_FILE=" + program,
                 "CORVELLE_STOP_WRITING_AFTER=" + QString::number(new_.size() / 2)}};
  how.user = kSaver;
  how.ownGroup = kSaversGroup;
  how.group = kSharedGroup;
  how.home = work_->path() + "/saver";
  QVERIFY(SaveAndKill(how));
  const QByteArray inFile = BytesOnDisk(program);
  QVERIFY(inFile != old_ && inFile != new_);  // killed halfway through the write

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
  QCOMPARE(BytesOnDisk(program), new_);
  const struct stat after = StatOf(program);
  QVERIFY(after.st_uid == 0 && after.st_gid == kSharedGroup && (after.st_mode & 07777) == 0664);
  QCOMPARE(FilesIn(folder), QStringList{"part.nc"});
}

QTEST_MAIN(SaveCutShortWindowTest)
#include "save_cut_short_window_test.moc"
