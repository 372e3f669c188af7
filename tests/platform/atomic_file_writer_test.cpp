#include "platform/atomic_file_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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
