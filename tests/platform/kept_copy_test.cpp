// What the whole new text a cut save kept beside a program says about the
// program now. The files a cut save leaves are made here as a save makes
// them (names from the program's state when the save began), and the
// program is then left as the cut save, or another program, left it.
#include "platform/kept_copy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "platform/save_leftovers.h"
#include "saved_files.h"

using corvelle::platform::KeptCopiesOf;
using corvelle::platform::KeptCopy;
using corvelle::platform::KeptCopyAge;
using corvelle::platform::SavedFrom;
using corvelle::platform::SaveLeftover;
using corvelle::platform::SaveLeftoverName;

namespace kept_copy_test {

// The old program, and a new text that shortens it (the first line goes)
// and one that lengthens it.
const std::string kOld = "%\r\nO1234\r\nN10 G0 X1 Y1\r\nN20 G1 X5 F100\r\nN30 M30\r\n%\r\n";
const std::string kShorter = "%\r\nN10 G0 X2 Y1\r\nN20 G1 X5 F100\r\nN30 M30\r\n%\r\n";
const std::string kLonger =
    "%\r\nO1234\r\nN10 G0 X2 Y1\r\nN15 G1 Z-1 F50\r\nN20 G1 X5 F100\r\n"
    "N30 M30\r\n%\r\n";
const std::string kPosted = "%\r\nO1234 (POSTED AGAIN)\r\nN10 G0 X9 Y9\r\nN20 M30\r\n%\r\n";

void PutBytes(const QString& path, const std::string& bytes) {
  ASSERT_TRUE(corvelle::testing::PutFile(path, bytes)) << path.toStdString();
}

// Writes `bytes` into the file where it stands (its inode stays).
void WriteInto(const QString& path, const std::string& bytes, bool truncate) {
  QFile file(path);
  ASSERT_TRUE(
      file.open(QIODevice::ReadWrite | (truncate ? QIODevice::Truncate : QIODevice::NotOpen)));
  ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
            static_cast<qint64>(bytes.size()));
}

QString Named(const QString& program, SaveLeftover kind, const SavedFrom& from) {
  return QFile::decodeName(SaveLeftoverName(program, kind, from));
}

// Written in place, the program is left as the cut write left it, or as
// another program wrote it since; replaced by rename, the program is
// untouched until the new file takes its name.
TEST(KeptCopy, EachCopySaysWhetherTheFileChangedSinceItsSave) {
  enum class Then { Nothing, CutAt, Finished, RewrittenInPlace, ReplacedByRename, Touched };
  struct Case {
    const char* what;
    const std::string* newText;
    bool inPlace;  // the old text is kept beside
    Then then;
    size_t cut;  // bytes of the new text written (CutAt)
    bool offered;
    KeptCopyAge age;
  };
  const size_t all = std::string::npos;
  const Case cases[] = {
      {"in place, the program not reached", &kLonger, true, Then::Nothing, 0, true,
       KeptCopyAge::CutShort},
      {"in place, cut in the middle", &kLonger, true, Then::CutAt, 20, true, KeptCopyAge::CutShort},
      {"in place, written past the old end", &kLonger, true, Then::CutAt, kOld.size() + 3, true,
       KeptCopyAge::CutShort},
      {"in place, shortened: all written, the old end not cut off", &kShorter, true, Then::CutAt,
       all, true, KeptCopyAge::CutShort},
      {"in place, the save had finished", &kShorter, true, Then::Finished, 0, false,
       KeptCopyAge::CutShort},
      {"in place, then rewritten where it stands by another program", &kLonger, true,
       Then::RewrittenInPlace, 0, true, KeptCopyAge::Older},
      {"in place, then replaced by another program", &kLonger, true, Then::ReplacedByRename, 0,
       true, KeptCopyAge::Older},
      {"by rename, the program untouched", &kLonger, false, Then::Nothing, 0, true,
       KeptCopyAge::CutShort},
      {"by rename, then written by another program", &kLonger, false, Then::Touched, 0, true,
       KeptCopyAge::Older},
      {"by rename, then replaced by another program", &kLonger, false, Then::ReplacedByRename, 0,
       true, KeptCopyAge::Older},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString program = dir.path() + "/prog.nc";
    PutBytes(program, kOld);
    const SavedFrom from = corvelle::testing::SavedFromNow(program);
    const QString kept = Named(program, SaveLeftover::New, from);
    const QString old = Named(program, SaveLeftover::Old, from);
    PutBytes(kept, *c.newText);
    if (c.inPlace) PutBytes(old, kOld);
    switch (c.then) {
      case Then::Nothing:
        break;
      case Then::CutAt:
        WriteInto(program, c.newText->substr(0, c.cut), false);
        break;
      case Then::Finished:
        WriteInto(program, *c.newText, true);
        break;
      case Then::RewrittenInPlace:
        WriteInto(program, kPosted, true);
        break;
      case Then::ReplacedByRename:
        PutBytes(program + ".tmp", kPosted);
        ASSERT_EQ(::rename(QFile::encodeName(program + ".tmp").constData(),
                           QFile::encodeName(program).constData()),
                  0);
        break;
      case Then::Touched:
        ::usleep(2000);  // a clock that moves in steps of a millisecond moves
        WriteInto(program, kOld, true);
        break;
    }
    const std::vector<KeptCopy> copies = KeptCopiesOf(program);
    ASSERT_EQ(copies.size(), c.offered ? 1u : 0u);
    if (c.offered) {
      EXPECT_EQ(copies[0].path, kept);
      EXPECT_EQ(copies[0].oldPath, c.inPlace ? old : QString());
      EXPECT_EQ(copies[0].forName, QString("prog.nc"));
      EXPECT_EQ(copies[0].age, c.age);
    }
    // A copy the program holds goes, with the old text beside it.
    EXPECT_EQ(QFile::exists(kept), c.offered);
    EXPECT_EQ(QFile::exists(old), c.offered && c.inPlace);
  }
}

// A copy kept for the file is found under every name of the file: another
// name in the same folder, and, by the note the file carries, a name in
// another folder. A copy kept beside another file is not.
TEST(KeptCopy, TheCopyFollowsTheFileUnderEveryName) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("jobs") && QDir(dir.path()).mkdir("dnc"));
  const QString program = dir.path() + "/jobs/prog.nc";
  const QString sameFolder = dir.path() + "/jobs/O1234";
  const QString otherFolder = dir.path() + "/dnc/O1234";
  const QString stranger = dir.path() + "/jobs/other.nc";
  PutBytes(program, kOld);
  PutBytes(stranger, kOld);
  for (const QString& name : {sameFolder, otherFolder})
    ASSERT_EQ(::link(QFile::encodeName(program).constData(), QFile::encodeName(name).constData()),
              0);
  const SavedFrom from = corvelle::testing::SavedFromNow(program);
  const QString kept = Named(program, SaveLeftover::New, from);
  PutBytes(kept, kLonger);
  PutBytes(Named(program, SaveLeftover::Old, from), kOld);
  WriteInto(program, kLonger.substr(0, 20), false);
  const QByteArray note = QFile::encodeName(kept);
  const bool noted =
      ::setxattr(QFile::encodeName(program).constData(), corvelle::platform::kKeptCopyNote,
                 note.constData(), static_cast<size_t>(note.size()), 0) == 0;
  for (const QString& name : {program, sameFolder, otherFolder}) {
    SCOPED_TRACE(name.toStdString());
    if (name == otherFolder && !noted) GTEST_SKIP() << "the file system keeps no notes on files";
    const std::vector<KeptCopy> copies = KeptCopiesOf(name);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].path, kept);
    EXPECT_EQ(copies[0].age, KeptCopyAge::CutShort);
    EXPECT_EQ(copies[0].forName, QString("prog.nc"));
  }
  EXPECT_TRUE(KeptCopiesOf(stranger).empty());
}

}  // namespace kept_copy_test
