#include "platform/save_leftovers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "platform/atomic_file_writer.h"

using corvelle::platform::InterruptedSaveCopy;
using corvelle::platform::ReadFileBytes;
using corvelle::platform::WriteFileAtomically;

namespace {

constexpr char kOld[] = "N10 G0 X1\r\nN20 M30\r\n";
constexpr char kNew[] = "N10 G0 X2\r\nN20 M30\r\n";
// What a save cut short leaves beside prog.nc.
constexpr char kSaving[] = ".prog.nc.saving";
constexpr char kKeptNew[] = ".prog.nc.new";
constexpr char kKeptOld[] = ".prog.nc.old";
constexpr char kBusy[] = "another save of";

std::string Read(const QString& path) {
  std::string bytes;
  ReadFileBytes(path, &bytes);
  return bytes;
}

void Put(const QString& path, const std::string& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
            static_cast<qint64>(bytes.size()));
}

QStringList Files(const QTemporaryDir& dir) {
  return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// A save of another process that holds `path` while it writes it.
class RunningSave {
 public:
  explicit RunningSave(const QString& path)
      : fd_(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~RunningSave() {
    if (fd_ >= 0) ::close(fd_);
  }
  RunningSave(const RunningSave&) = delete;
  RunningSave& operator=(const RunningSave&) = delete;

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
};

}  // namespace

// Whatever a save cut short left beside the program, replaced or written in
// place, the next save of it clears it.
TEST(SaveLeftovers, TheNextSaveClearsWhatASaveCutShortLeft) {
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "written in place" : "replaced");
    Folder f;
    f.Make(linked);
    Put(f.Beside(kSaving), std::string(kNew).substr(0, 7));  // cut in the middle
    Put(f.Beside(kKeptNew), kOld);
    Put(f.Beside(kKeptOld), kOld);
    QString error;
    ASSERT_TRUE(WriteFileAtomically(f.program, std::string(kNew), &error)) << error.toStdString();
    EXPECT_EQ(Read(f.program), kNew);
    EXPECT_EQ(Files(f.dir), f.Expected(linked));
  }
}

// A save another process is running is left alone: this one is refused
// with the reason, the program keeps its text and the other save its file.
TEST(SaveLeftovers, ASaveRunningElsewhereIsLeftAlone) {
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "written in place" : "replaced");
    Folder f;
    f.Make(linked);
    const RunningSave other(f.Beside(kSaving));
    QString error;
    EXPECT_FALSE(WriteFileAtomically(f.program, std::string(kNew), &error));
    EXPECT_TRUE(error.contains(kBusy)) << error.toStdString();
    EXPECT_EQ(Read(f.program), kOld);
    EXPECT_TRUE(QFile::exists(f.Beside(kSaving)));
  }
}

// A link put under one of the names a save uses (a shared folder's other
// members may write there) is never written through.
TEST(SaveLeftovers, ALinkUnderASavesNameIsNeverWrittenThrough) {
  for (const char* name : {kSaving, kKeptNew, kKeptOld}) {
    SCOPED_TRACE(name);
    Folder f;
    f.Make(true);
    const QString victim = f.Beside("victim.txt");
    Put(victim, "keep me");
    ASSERT_TRUE(QFile::link(victim, f.Beside(name)));
    QString error;
    ASSERT_TRUE(WriteFileAtomically(f.program, std::string(kNew), &error)) << error.toStdString();
    EXPECT_EQ(Read(f.program), kNew);
    EXPECT_EQ(Read(victim), "keep me");
    EXPECT_EQ(Files(f.dir), (QStringList{"O1234", "prog.nc", "victim.txt"}));
  }
}

// The open finds the whole text a save in place kept beside the program
// when the program lacks it; a copy the program matches is removed, and one
// a running save holds is not its to offer.
TEST(SaveLeftovers, TheOpenFindsTheTextASaveCutShortKept) {
  struct Case {
    const char* what;
    const char* kept;  // the copy's text, or null for none
    bool held;
    bool offered;
    bool left;
  };
  const Case cases[] = {
      {"no copy", nullptr, false, false, false},
      {"the program lacks the kept text", kNew, false, true, true},
      {"the save had finished", kOld, false, false, false},
      {"a save is writing it now", kNew, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder f;
    f.Make(false);
    if (c.kept) Put(f.Beside(kKeptNew), c.kept);
    std::unique_ptr<RunningSave> running;
    if (c.held) running = std::make_unique<RunningSave>(f.Beside(kKeptNew));
    const QString link = f.Beside("link.nc");
    ASSERT_TRUE(QFile::link(f.program, link));
    // Through a link to the program: the copy beside the program itself.
    EXPECT_EQ(InterruptedSaveCopy(link), c.offered ? f.Beside(kKeptNew) : QString());
    EXPECT_EQ(QFile::exists(f.Beside(kKeptNew)), c.left);
  }
}
