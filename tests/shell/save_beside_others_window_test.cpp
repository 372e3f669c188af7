// A save beside what others do to the same program: another process saving
// it at the same moment (the later save asks or is refused, never both
// write, and the file holds one whole text), the user's own files beside it
// named as a save's files once were (left as they are), and a full disk
// that refuses the save (the file keeps its text and its time, so that the
// next Save has no change of another's to ask about). The other process is
// the test program saving from its own window (see saving_child.h).
#include <Qsci/qsciscintilla.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "menu_action.h"
#include "saving_child.h"
#include "scripted_file_dialogs.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "start_main_form.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using platform::RecordingMessageService;
using platform::ScopedMessageService;
using testing::BytesOnDisk;
using testing::ChildSave;
using testing::FilesIn;
using testing::SavingChild;

namespace {

// The keys the two saving processes type at the program's start.
constexpr char kFirstTypes[] = "X";
constexpr char kSecondTypes[] = "Y";
// Words of what the later save says: refused while the first runs, or
// asked about the first's text on disk.
constexpr char kRefused[] = "another save of";
constexpr char kAsked[] = "has been changed on disk";
constexpr char kCannotSave[] = "Cannot save";
constexpr char kOfferedKept[] = "was cut short";
}  // namespace

class SaveBesideOthersWindowTest : public QObject, protected testing::SavingWindow {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void twoSavesAtOnceNeverBothWrite_data();
  void twoSavesAtOnceNeverBothWrite();
  void theUsersOwnFilesBesideTheProgramStay_data();
  void theUsersOwnFilesBesideTheProgramStay();
  void aSaveRefusedOnAFullDiskKeepsTheFilesTime();
  // The child's side of the first test, run in a process of its own.
  void childSavesTheProgram();

 private:
  void Save() { testing::ReachAction(*form_, "mnuFSave")->trigger(); }
};

void SaveBesideOthersWindowTest::init() { StartWindow(); }

void SaveBesideOthersWindowTest::cleanup() { StopWindow(); }

void SaveBesideOthersWindowTest::childSavesTheProgram() {
  if (!testing::SaveAsAChildDoes()) QSKIP("the child's side of the first test");
}

void SaveBesideOthersWindowTest::twoSavesAtOnceNeverBothWrite_data() {
  QTest::addColumn<bool>("linked");   // the program has a second name: written in place
  QTest::addColumn<QString>("stop");  // where the first save is held (<folder>: the program's)
  QTest::newRow("held between its look at the file and its write")
      << false << "CORVELLE_STOP_UNLINKING_FILE=<folder>/edt*";
  QTest::newRow("held writing its new text beside the program")
      << false << "CORVELLE_STOP_WRITING_FILE=<folder>/.prog.nc.corvelle-saving.*";
  QTest::newRow("held writing the program in place")
      << true << "CORVELLE_STOP_WRITING_FILE=<folder>/prog.nc";
}

// Two processes save the program at the same moment, the first held at a
// step of its save while the second saves: the second is refused (or asks,
// and does not write over the first unasked), the first then finishes, and
// the file holds the first's text whole.
void SaveBesideOthersWindowTest::twoSavesAtOnceNeverBothWrite() {
  QFETCH(bool, linked);
  QFETCH(QString, stop);
  if (linked) QVERIFY(testing::LinkAs(path_, other_));
  ChildSave first(path_, {stop.replace("<folder>", folder_)});
  if (stop.startsWith("CORVELLE_STOP_WRITING"))
    first.stops << "CORVELLE_STOP_WRITING_AFTER=" + QString::number(old_.size() / 2);
  first.edit = kFirstTypes;
  SavingChild firstSave;
  QVERIFY(firstSave.Start("childSavesTheProgram", first));
  QVERIFY(firstSave.WaitUntilStopped());

  ChildSave second(path_);
  second.edit = kSecondTypes;
  SavingChild secondSave;
  QVERIFY(secondSave.Start("childSavesTheProgram", second));
  QVERIFY(secondSave.Finish());
  const QByteArray secondSaid = secondSave.Said();
  QVERIFY2(secondSaid.contains(kRefused) || secondSaid.contains(kAsked), secondSaid.constData());

  firstSave.Continue();
  QVERIFY(firstSave.Finish());
  const QByteArray firstSaid = firstSave.Said();
  QVERIFY2(!firstSaid.contains(kCannotSave) && !firstSaid.contains(kAsked), firstSaid.constData());
  QCOMPARE(BytesOnDisk(path_), kFirstTypes + old_);
  if (linked) QCOMPARE(BytesOnDisk(other_), kFirstTypes + old_);
  QCOMPARE(FilesIn(folder_), (linked ? QStringList{"O1234", "prog.nc"} : QStringList{"prog.nc"}));
}

void SaveBesideOthersWindowTest::theUsersOwnFilesBesideTheProgramStay_data() {
  QTest::addColumn<bool>("linked");
  QTest::newRow("the program replaced") << false;
  QTest::newRow("the program written in place") << true;
}

// The user keeps files of his own beside the program, named as a save's
// files once were: the open offers none of them, and a save leaves them as
// they are.
void SaveBesideOthersWindowTest::theUsersOwnFilesBesideTheProgramStay() {
  QFETCH(bool, linked);
  if (linked) QVERIFY(testing::LinkAs(path_, other_));
  const QStringList mine = {".prog.nc.new", ".prog.nc.old", ".prog.nc.saving"};
  for (const QString& name : mine)
    QVERIFY(testing::PutOnDisk(folder_ + "/" + name, "(MINE) " + name.toLatin1()));
  TMDIChild* child = Open(path_);
  QVERIFY(child);
  QVERIFY(messages_.Texts().filter(kOfferedKept).isEmpty());
  child->Editor()->setFocus();
  QTest::keyClick(child->Editor(), kFirstTypes[0]);
  Save();
  QVERIFY2(!child->IsModified(), qPrintable(messages_.Texts().join("\n")));
  QCOMPARE(BytesOnDisk(path_), kFirstTypes + old_);
  for (const QString& name : mine)
    QCOMPARE(BytesOnDisk(folder_ + "/" + name), "(MINE) " + name.toLatin1());
  QCOMPARE(FilesIn(folder_).size(), mine.size() + (linked ? 2 : 1));
}

// A program with a second name on a disk with room for its new text and
// its old one beside it, not for the new text in it: Save is refused with
// the disk's word, and the file keeps its text and its modification time.
// With room made, the next Save asks nothing (no change of another's) and
// writes.
void SaveBesideOthersWindowTest::aSaveRefusedOnAFullDiskKeepsTheFilesTime() {
  const QString small = folder_ + "/small";
  QVERIFY(QDir().mkdir(small));
  // 40 KB of program, 100 KB of new text, 64 KB taken by another file.
  if (::mount("tmpfs", QFile::encodeName(small).constData(), "tmpfs", 0, "size=288k") != 0)
    QSKIP("a file system of its own cannot be mounted here");
  struct Unmount {
    QString folder;
    ~Unmount() { ::umount(QFile::encodeName(folder).constData()); }
  } unmount{small};
  const QString program = small + "/prog.nc", taken = small + "/taken.bin";
  const QByteArray original = old_.left(40 * 1024);
  QVERIFY(testing::PutOnDisk(program, original));
  QVERIFY(testing::PutOnDisk(taken, QByteArray(64 * 1024, 't')));
  QVERIFY(testing::LinkAs(program, small + "/O1234"));
  QVERIFY(testing::SetModifiedLongAgo(program));
  TMDIChild* child = Open(program);
  QVERIFY(child);
  child->SetEditorText(std::string(100 * 1024, 'N'));
  Save();
  QVERIFY(child->IsModified());
  QCOMPARE(messages_.Texts().filter(kCannotSave).size(), 1);
  QCOMPARE(BytesOnDisk(program), original);
  QVERIFY(testing::ModifiedLongAgo(program));
  QCOMPARE(FilesIn(small), (QStringList{"O1234", "prog.nc", "taken.bin"}));

  QVERIFY(QFile::remove(taken));
  messages_.Clear();
  Save();
  QVERIFY2(messages_.Texts().isEmpty(), qPrintable(messages_.Texts().join("\n")));
  QVERIFY(!child->IsModified());
  QCOMPARE(BytesOnDisk(program), QByteArray(100 * 1024, 'N'));
  QCOMPARE(FilesIn(small), (QStringList{"O1234", "prog.nc"}));
}

QTEST_MAIN(SaveBesideOthersWindowTest)
#include "save_beside_others_window_test.moc"
