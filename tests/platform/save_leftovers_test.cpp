#include "platform/save_leftovers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "platform/atomic_file_writer.h"
#include "platform/save_lock.h"
#include "saved_files.h"

using corvelle::platform::ParseSaveLeftover;
using corvelle::platform::ReadFileBytes;
using corvelle::platform::SaveLeftover;
using corvelle::platform::SaveLeftoverName;
using corvelle::platform::SaveLock;
using corvelle::platform::WriteFileAtomically;

namespace save_leftovers_test {

constexpr char kOld[] = "N10 G0 X1\r\nN20 M30\r\n";
constexpr char kNew[] = "N10 G0 X2\r\nN20 M30\r\n";
constexpr char kBusy[] = "another save of";
// Files of the user's own, named as a save's files once were, and as ours
// are but for a part.
const char* const kUsersFiles[] = {".prog.nc.old",
                                   ".prog.nc.new",
                                   ".prog.nc.saving",
                                   ".prog.nc.corvelle-new",
                                   ".prog.nc.corvelle-old.12.x",
                                   ".prog.nc.corvelle-saving.12.34.5"};

std::string Read(const QString& path) {
  std::string bytes;
  ReadFileBytes(path, &bytes);
  return bytes;
}

void Put(const QString& path, const std::string& bytes) {
  ASSERT_TRUE(corvelle::testing::PutFile(path, bytes)) << path.toStdString();
}

QStringList Files(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Another process's file descriptor holding a lock on `path`.
class HeldElsewhere {
 public:
  explicit HeldElsewhere(const QString& path)
      : fd_(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~HeldElsewhere() {
    if (fd_ >= 0) ::close(fd_);
  }
  HeldElsewhere(const HeldElsewhere&) = delete;
  HeldElsewhere& operator=(const HeldElsewhere&) = delete;

 private:
  int fd_;
};

struct Folder {
  QTemporaryDir dir;
  QString program = dir.path() + "/prog.nc";
  QString other = dir.path() + "/O1234";  // the program's second name
  QString Beside(const char* name) const { return dir.path() + "/" + name; }
  // The program, with a second name when `linked` (it is written in place).
  void Make(bool linked) {
    Put(program, kOld);
    if (linked) {
      ASSERT_EQ(
          ::link(QFile::encodeName(program).constData(), QFile::encodeName(other).constData()), 0);
    }
  }
  QStringList Expected(bool linked) const {
    return linked ? QStringList{"O1234", "prog.nc"} : QStringList{"prog.nc"};
  }
  // The name of a file of `kind` a save of the program as it is now makes.
  QString Ours(SaveLeftover kind) const {
    return QFile::decodeName(
        SaveLeftoverName(program, kind, corvelle::testing::SavedFromNow(program)));
  }
};

// The names say whose they are: only the form a save gives its files is
// ours, with the program's name, the role and the file it began from.
TEST(SaveLeftovers, OnlyTheNamesASaveGivesItsFilesAreOurs) {
  const QByteArray folder = "/nc";
  const auto ours = ParseSaveLeftover(folder, ".prog.nc.corvelle-new.5243811.1797523927077240139");
  ASSERT_TRUE(ours);
  EXPECT_EQ(ours->path, QByteArray("/nc/.prog.nc.corvelle-new.5243811.1797523927077240139"));
  EXPECT_EQ(ours->forName, QByteArray("prog.nc"));
  EXPECT_EQ(ours->kind, SaveLeftover::New);
  EXPECT_EQ(ours->from.inode, 5243811u);
  EXPECT_EQ(ours->from.modifiedNs, 1797523927077240139);
  // A name holding the mark itself, and a time before 1970.
  const auto marked = ParseSaveLeftover(folder, ".a.corvelle-b.corvelle-old.7.-5");
  ASSERT_TRUE(marked);
  EXPECT_EQ(marked->forName, QByteArray("a.corvelle-b"));
  EXPECT_EQ(marked->from.modifiedNs, -5);
  for (const char* name : kUsersFiles) EXPECT_FALSE(ParseSaveLeftover(folder, name)) << name;
  for (const char* name :
       {"prog.nc.corvelle-new.1.2", ".prog.nc.corvelle-new.1.2.3", ".prog.nc.corvelle-new.01.2",
        ".prog.nc.corvelle-copy.1.2", ".prog.nc.corvelle-new.1.", ".corvelle-new.1.2"})
    EXPECT_FALSE(ParseSaveLeftover(folder, name)) << name;
  // A name too long to be kept whole fits, and is read back as made.
  const QString longName = "/nc/" + QString(250, 'p');
  const QByteArray made = SaveLeftoverName(longName, SaveLeftover::Saving, {1, 2});
  const QByteArray entry = made.mid(made.lastIndexOf('/') + 1);
  EXPECT_LE(entry.size(), 255);
  const auto back = ParseSaveLeftover(folder, entry);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->kind, SaveLeftover::Saving);
  EXPECT_TRUE(QByteArray(250, 'p').startsWith(back->forName));
}

// What a save cut short left beside the program, replaced or written in
// place, the next save of it clears: the new text cut in the middle, and an
// old text no whole new one stands beside.
TEST(SaveLeftovers, TheNextSaveClearsWhatASaveCutShortLeft) {
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "written in place" : "replaced");
    Folder f;
    f.Make(linked);
    Put(f.Ours(SaveLeftover::Saving), std::string(kNew).substr(0, 7));  // cut in the middle
    Put(f.Ours(SaveLeftover::Old), kOld);
    QString error;
    ASSERT_TRUE(WriteFileAtomically(f.program, std::string(kNew), &error)) << error.toStdString();
    EXPECT_EQ(Read(f.program), kNew);
    EXPECT_EQ(Files(f.dir.path()), f.Expected(linked));
  }
}

// Files of the user's own beside the program, named as a save's files once
// were or nearly as ours are, are never cleared, written or read as ours.
TEST(SaveLeftovers, TheUsersOwnFilesBesideTheProgramStay) {
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "written in place" : "replaced");
    Folder f;
    f.Make(linked);
    for (const char* name : kUsersFiles) Put(f.Beside(name), std::string("mine: ") + name);
    QString error;
    ASSERT_TRUE(WriteFileAtomically(f.program, std::string(kNew), &error)) << error.toStdString();
    EXPECT_EQ(Read(f.program), kNew);
    for (const char* name : kUsersFiles)
      EXPECT_EQ(Read(f.Beside(name)), std::string("mine: ") + name);
    EXPECT_EQ(Files(f.dir.path()).size(), f.Expected(linked).size() + std::size(kUsersFiles));
  }
}

// A save another process is running holds the program's lock: this one is
// refused with the reason, and the program keeps its text.
TEST(SaveLeftovers, ASaveRunningElsewhereIsLeftAlone) {
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "written in place" : "replaced");
    Folder f;
    f.Make(linked);
    // Held under the program's other name when it has one: one file, one lock.
    const HeldElsewhere other(linked ? f.other : f.program);
    QString error;
    EXPECT_FALSE(WriteFileAtomically(f.program, std::string(kNew), &error));
    EXPECT_TRUE(error.contains(kBusy)) << error.toStdString();
    EXPECT_EQ(Read(f.program), kOld);
    EXPECT_EQ(Files(f.dir.path()), f.Expected(linked));
  }
}

// A save's lock, taken before it looked, holds the file until the save's
// end, also the new file a save by rename puts under the name; a save that
// found no file under the name does not write over one that appeared since.
TEST(SaveLeftovers, TheLockHoldsFromTheLookToTheWrite) {
  Folder f;
  f.Make(false);
  {
    SaveLock lock = SaveLock::Take(f.program);
    ASSERT_FALSE(lock.Busy());
    EXPECT_TRUE(SaveLock::Take(f.program).Busy());
    corvelle::platform::DocumentWrite write;
    write.lock = &lock;
    const std::string_view text(kNew);
    ASSERT_TRUE(corvelle::platform::WriteDocumentFile(f.program, {&text, 1}, write))
        << write.error.toStdString();
    // The program is a new file now, and still this save's.
    EXPECT_TRUE(SaveLock::Take(f.program).Busy());
  }
  EXPECT_FALSE(SaveLock::Take(f.program).Busy());

  const QString fresh = f.Beside("new.nc");
  SaveLock lock = SaveLock::Take(fresh);
  ASSERT_TRUE(lock.ExpectsNoFile());
  Put(fresh, "another program's");
  corvelle::platform::DocumentWrite write;
  write.lock = &lock;
  const std::string_view text(kNew);
  EXPECT_FALSE(corvelle::platform::WriteDocumentFile(fresh, {&text, 1}, write));
  EXPECT_TRUE(write.error.contains("made by another program")) << write.error.toStdString();
  EXPECT_EQ(Read(fresh), "another program's");
  EXPECT_EQ(Files(f.dir.path()), (QStringList{"new.nc", "prog.nc"}));
}

// A link put under one of the names a save uses (a shared folder's other
// members may write there) is never written through.
TEST(SaveLeftovers, ALinkUnderASavesNameIsNeverWrittenThrough) {
  for (const SaveLeftover kind : {SaveLeftover::Saving, SaveLeftover::New, SaveLeftover::Old}) {
    SCOPED_TRACE(static_cast<int>(kind));
    Folder f;
    f.Make(true);
    const QString victim = f.Beside("victim.txt");
    Put(victim, "keep me");
    ASSERT_TRUE(QFile::link(victim, f.Ours(kind)));
    QString error;
    ASSERT_TRUE(WriteFileAtomically(f.program, std::string(kNew), &error)) << error.toStdString();
    EXPECT_EQ(Read(f.program), kNew);
    EXPECT_EQ(Read(victim), "keep me");
    EXPECT_EQ(Files(f.dir.path()), (QStringList{"O1234", "prog.nc", "victim.txt"}));
  }
}

}  // namespace save_leftovers_test
