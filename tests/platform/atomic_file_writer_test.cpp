#include "platform/atomic_file_writer.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/dnc/file_size_limit.h"

using corvelle::platform::ReadFileBytes;
using corvelle::platform::WriteFileAtomically;

TEST(AtomicFileWriter, WritesBytesExactlyAndReplacesTheOldFile) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/prog.nc";
  const char kBytes[] = "G0 X1\r\n\x00\xFF end";
  const std::string first(kBytes, sizeof kBytes - 1);
  ASSERT_TRUE(WriteFileAtomically(path, first));
  std::string read;
  ASSERT_TRUE(ReadFileBytes(path, &read));
  EXPECT_EQ(read, first);

  ASSERT_TRUE(WriteFileAtomically(path, "second"));
  ASSERT_TRUE(ReadFileBytes(path, &read));
  EXPECT_EQ(read, "second");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"prog.nc"});
}

TEST(AtomicFileWriter, KeepsThePermissionsOfTheTarget) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/ro.nc";
  ASSERT_TRUE(WriteFileAtomically(path, "a"));
  ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0640), 0);
  ASSERT_TRUE(WriteFileAtomically(path, "b"));
  struct stat st;
  ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(AtomicFileWriter, ReportsFailuresAndLeavesNoTrace) {
  QTemporaryDir dir;
  QString error;
  EXPECT_FALSE(WriteFileAtomically(dir.path() + "/missing/x.nc", "a", &error));
  EXPECT_FALSE(error.isEmpty());

  // The target is a folder: the rename fails, the folder stays, the temporary goes.
  const QString folder = dir.path() + "/taken";
  ASSERT_TRUE(QDir().mkpath(folder + "/inner"));
  error.clear();
  EXPECT_FALSE(WriteFileAtomically(folder, "a", &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});

  std::string bytes;
  EXPECT_FALSE(ReadFileBytes(dir.path() + "/nothing", &bytes, &error));
}

TEST(AtomicFileWriter, WritesThroughASymbolicLink) {
  QTemporaryDir dir;
  const QString real = dir.path() + "/real.reg", link = dir.path() + "/link.reg";
  ASSERT_TRUE(WriteFileAtomically(real, "old"));
  ASSERT_TRUE(QFile::link(real, link));
  ASSERT_TRUE(WriteFileAtomically(link, "new"));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  std::string read;
  ASSERT_TRUE(ReadFileBytes(real, &read));
  EXPECT_EQ(read, "new");
}

// A text given in pieces of every size around the writer's own buffer and
// past the point where written bytes are handed to the disk: the file holds
// them one after the other, each byte in its place, whether it is new, is
// replaced, or is a hard-linked file written in place.
TEST(AtomicFileWriter, WritesPiecesOfAnySizeWholeAndInOrder) {
  constexpr size_t kBuffer = size_t{128} << 10;
  constexpr size_t kHandOver = size_t{8} << 20;
  const size_t sizes[] = {0, 1, kBuffer - 1, 0, kBuffer + 1, 3, kHandOver + 7, kBuffer, 2};
  std::vector<std::string> pieces;
  std::string whole;
  for (size_t i = 0; i < std::size(sizes); ++i) {
    std::string piece(sizes[i], '\0');
    for (size_t b = 0; b < piece.size(); ++b) piece[b] = static_cast<char>((b * 7 + i * 31) % 251);
    whole += piece;
    pieces.push_back(std::move(piece));
  }
  const std::vector<std::string_view> views(pieces.begin(), pieces.end());
  QTemporaryDir dir;
  const QString path = dir.path() + "/prog.nc", other = dir.path() + "/O1234";
  std::string read;
  ASSERT_TRUE(WriteFileAtomically(path, views));  // new
  ASSERT_TRUE(ReadFileBytes(path, &read));
  EXPECT_TRUE(read == whole) << read.size() << " bytes of " << whole.size();
  ASSERT_TRUE(WriteFileAtomically(path, "old text"));
  ASSERT_TRUE(WriteFileAtomically(path, views));  // replaced
  ASSERT_TRUE(ReadFileBytes(path, &read));
  EXPECT_TRUE(read == whole) << read.size() << " bytes of " << whole.size();
  ASSERT_TRUE(WriteFileAtomically(path, "old text"));
  ASSERT_EQ(link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
  ASSERT_TRUE(WriteFileAtomically(path, views));  // in place
  ASSERT_TRUE(ReadFileBytes(other, &read));
  EXPECT_TRUE(read == whole) << read.size() << " bytes of " << whole.size();
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{"O1234", "prog.nc"}));
}

namespace {

// Ids no account of this machine uses: a member of a shared folder's group.
constexpr uid_t kMember = 61011;
constexpr gid_t kMemberGroup = 61012;  // the member's own group
constexpr gid_t kSharedGroup = 61013;  // the group the folder and its programs belong to

struct stat StatOf(const QString& path) {
  struct stat st {};
  stat(QFile::encodeName(path).constData(), &st);
  return st;
}

std::string Read(const QString& path) {
  std::string bytes;
  ReadFileBytes(path, &bytes);
  return bytes;
}

// Runs `work` in a child process as the member (with the shared group
// among its groups); its answer, or false when it could not become him.
bool AsMember(const std::function<bool()>& work) {
  const pid_t pid = fork();
  if (pid == 0) {
    const gid_t groups[] = {kSharedGroup};
    if (setgroups(1, groups) != 0 || setgid(kMemberGroup) != 0 || setuid(kMember) != 0) _exit(2);
    _exit(work() ? 0 : 1);
  }
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// A folder of the shared group that its members may write, as a shared
// program folder is set up.
QString SharedFolder(const QTemporaryDir& dir) {
  const QString folder = dir.path() + "/shared";
  QDir().mkdir(folder);
  chmod(QFile::encodeName(dir.path()).constData(), 0755);
  chown(QFile::encodeName(folder).constData(), 0, kSharedGroup);
  chmod(QFile::encodeName(folder).constData(), 02775);
  return folder;
}

}  // namespace

// Root saving another user's program: the new file is still that user's.
TEST(AtomicFileWriter, KeepsTheOwnerAndGroupOfAnotherUsersFile) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  QTemporaryDir dir;
  const QString path = dir.path() + "/theirs.nc";
  ASSERT_TRUE(WriteFileAtomically(path, "old"));
  ASSERT_EQ(chown(QFile::encodeName(path).constData(), kMember, kSharedGroup), 0);
  QString notice;
  ASSERT_TRUE(WriteFileAtomically(path, "new", nullptr, &notice));
  EXPECT_EQ(Read(path), "new");
  EXPECT_EQ(StatOf(path).st_uid, kMember);
  EXPECT_EQ(StatOf(path).st_gid, kSharedGroup);
  EXPECT_TRUE(notice.isEmpty()) << notice.toStdString();
}

// A program with a second name: both names hold the new text, one file.
TEST(AtomicFileWriter, WritesAHardLinkedFileInPlace) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/prog.nc", other = dir.path() + "/O1234";
  ASSERT_TRUE(WriteFileAtomically(path, "old text, longer than the new"));
  ASSERT_EQ(link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
  const ino_t inode = StatOf(path).st_ino;
  const std::string pieces[] = {"G1 X1", "\r\n"};
  const std::string_view views[] = {pieces[0], pieces[1]};
  ASSERT_TRUE(WriteFileAtomically(path, views));
  EXPECT_EQ(Read(path), "G1 X1\r\n");
  EXPECT_EQ(Read(other), "G1 X1\r\n");
  EXPECT_EQ(StatOf(path).st_ino, inode);
  EXPECT_EQ(StatOf(path).st_nlink, 2u);
  // The copy of the old text is gone once the new one is on the disk.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// A member of the group saves a program another member owns, in the shared
// folder: it stays its owner's and the group's, the same file.
TEST(AtomicFileWriter, AGroupMemberSavesAnotherMembersProgramInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "a second user needs root to start";
  QTemporaryDir dir;
  const QString folder = SharedFolder(dir);
  const QString path = folder + "/part.nc";
  ASSERT_TRUE(WriteFileAtomically(path, "old"));
  ASSERT_EQ(chown(QFile::encodeName(path).constData(), 0, kSharedGroup), 0);
  ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0664), 0);
  const ino_t inode = StatOf(path).st_ino;
  ASSERT_TRUE(AsMember([&] {
    QString notice;
    return WriteFileAtomically(path, "new by a member", nullptr, &notice) && notice.isEmpty();
  }));
  EXPECT_EQ(Read(path), "new by a member");
  EXPECT_EQ(StatOf(path).st_uid, 0u);
  EXPECT_EQ(StatOf(path).st_gid, kSharedGroup);
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0664u);
  EXPECT_EQ(StatOf(path).st_ino, inode);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"part.nc"});
}

// A file the member may not write, in a folder he may: it is replaced by a
// file of his, and the notice says whose it is now.
TEST(AtomicFileWriter, SaysWhenTheOwnerCannotBeKept) {
  if (geteuid() != 0) GTEST_SKIP() << "a second user needs root to start";
  QTemporaryDir dir;
  const QString folder = SharedFolder(dir);
  const QString path = folder + "/locked.nc";
  ASSERT_TRUE(WriteFileAtomically(path, "old"));
  ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0644), 0);
  const QString noticeFile = folder + "/notice.txt";  // a place the member may write
  ASSERT_TRUE(AsMember([&] {
    QString notice;
    if (!WriteFileAtomically(path, "new", nullptr, &notice)) return false;
    QFile out(noticeFile);
    return out.open(QIODevice::WriteOnly) && out.write(notice.toUtf8()) > 0;
  }));
  EXPECT_EQ(Read(path), "new");
  EXPECT_EQ(StatOf(path).st_uid, kMember);
  const QString notice = QString::fromStdString(Read(noticeFile));
  EXPECT_TRUE(notice.contains("now belongs to user " + QString::number(kMember)))
      << notice.toStdString();
  EXPECT_TRUE(notice.contains("no longer to user root")) << notice.toStdString();
}

// A full disk while a hard-linked program is written in place: both names
// keep the old text whole, the error says so, nothing is left beside it.
TEST(AtomicFileWriter, AFullDiskPutsAnInPlaceFileBack) {
  QTemporaryDir dir;
  const QString folder = dir.path() + "/small";
  ASSERT_TRUE(QDir().mkdir(folder));
  const bool mounted =
      ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") == 0;
  const QString path = folder + "/prog.nc", other = folder + "/O1234";
  std::string original;
  for (int i = 0; i < 2000; ++i) original += "G1 X1\r\n";
  ASSERT_TRUE(WriteFileAtomically(path, original));
  ASSERT_EQ(link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
  QString error;
  bool written = false;
  {
    // Without a mount, a file-size limit fails the write as a full disk would.
    std::optional<FileSizeLimit> limit;
    if (!mounted) limit.emplace(64 * 1024);
    written = WriteFileAtomically(path, std::string(200 * 1024, 'X'), &error);
  }
  const std::string afterPath = Read(path), afterOther = Read(other);
  const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  if (mounted) ::umount(QFile::encodeName(folder).constData());
  EXPECT_FALSE(written);
  EXPECT_EQ(afterPath, original);
  EXPECT_EQ(afterOther, original);
  EXPECT_TRUE(error.startsWith("Cannot write " + path)) << error.toStdString();
  EXPECT_TRUE(error.contains("is as it was")) << error.toStdString();
  EXPECT_EQ(left, (QStringList{"O1234", "prog.nc"}));
}

// The disk has room for the new text and the old one beside the program,
// but not for the new text in the program: the save is refused before a
// byte of the program is written, and the program keeps its time as well as
// its text (else the next save asks about a change nobody made). Room taken
// on the program and given back must leave no trace of it.
TEST(AtomicFileWriter, ARefusedWriteInPlaceKeepsTheFilesTime) {
  QTemporaryDir dir;
  const QString folder = dir.path() + "/small";
  ASSERT_TRUE(QDir().mkdir(folder));
  // 40 KB of program, 100 KB of new text: the copies take 140 KB, the
  // program's room for the new text 60 KB more.
  if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=224k") != 0)
    GTEST_SKIP() << "a file system of its own cannot be mounted here";
  const QString path = folder + "/prog.nc", other = folder + "/O1234";
  const std::string original(40 * 1024, 'o');
  ASSERT_TRUE(WriteFileAtomically(path, original));
  ASSERT_EQ(link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
  const timespec kLongAgo = {1600000000, 123456789};
  const timespec times[2] = {{0, UTIME_OMIT}, kLongAgo};
  ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
  QString error;
  const bool written = WriteFileAtomically(path, std::string(100 * 1024, 'n'), &error);
  const struct stat after = StatOf(path);
  const std::string text = Read(path);
  const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  ::umount(QFile::encodeName(folder).constData());
  EXPECT_FALSE(written);
  EXPECT_TRUE(error.contains("is as it was")) << error.toStdString();
  EXPECT_EQ(text, original);
  EXPECT_EQ(after.st_mtim.tv_sec, kLongAgo.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, kLongAgo.tv_nsec);
  EXPECT_EQ(after.st_size, static_cast<off_t>(original.size()));
  EXPECT_EQ(left, (QStringList{"O1234", "prog.nc"}));
}
