// The changed-on-disk check: each thing another program's write changes is
// enough on its own (a CAM system that rewrites a file in place keeps its
// inode; a copy with the same size keeps its size; a file system that keeps
// whole seconds can keep the time).
#include "shell/disk_stamp.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>

using corvelle::ChangedOnDisk;
using corvelle::DiskStamp;

namespace {

void Write(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | mode));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// Sets the file's modification time to `stamp`'s.
void KeepTime(const QString& path, const DiskStamp& stamp) {
  const timespec times[2] = {{0, UTIME_OMIT},
                             {static_cast<time_t>(stamp.modifiedNs / 1000000000),
                              static_cast<long>(stamp.modifiedNs % 1000000000)}};
  ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

}  // namespace

TEST(DiskStamp, EachChangeAloneCountsAsAChangeOnDisk) {
  struct Case {
    const char* what;
    QByteArray after;
    bool sameFile;  // written in place (the inode stays)
    bool sameTime;  // the modification time put back
  };
  const QByteArray before = "N10 G0 X1\r\nN20 M30\r\n";
  const Case cases[] = {
      {"only the size differs", "N10 G0 X1\r\nN20 M30\r\nM30\r\n", true, true},
      {"only the time differs", "N10 G0 X5\r\nN20 M30\r\n", true, false},
      {"only the file differs", "N10 G0 X5\r\nN20 M30\r\n", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString path = dir.path() + "/e3.nc";
    Write(path, before, QIODevice::Truncate);
    const DiskStamp known = DiskStamp::Of(path);
    ASSERT_TRUE(known.exists);
    EXPECT_FALSE(ChangedOnDisk(path, known));
    if (c.sameFile) {
      Write(path, c.after, QIODevice::Truncate);
    } else {
      Write(path + ".new", c.after, QIODevice::Truncate);
      ASSERT_EQ(::rename(QFile::encodeName(path + ".new").constData(),
                         QFile::encodeName(path).constData()),
                0);
    }
    if (c.sameTime) KeepTime(path, known);
    const DiskStamp now = DiskStamp::Of(path);
    EXPECT_EQ(now.inode == known.inode, c.sameFile);
    EXPECT_EQ(now.size == known.size, c.after.size() == before.size());
    EXPECT_EQ(now.modifiedNs == known.modifiedNs, c.sameTime);
    EXPECT_TRUE(ChangedOnDisk(path, known));
  }
}
