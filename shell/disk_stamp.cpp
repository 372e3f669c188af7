/*
 * Stats a file to record which file it is, its size and its modification time, then compares such
 * stamps to find a change on disk or two names for one file.
 */
#include "shell/disk_stamp.h"

#include <sys/stat.h>

#include <QFile>

namespace corvelle {

DiskStamp DiskStamp::Of(const QString& path) {
  DiskStamp stamp;
  struct stat info {};
  // An empty path or a failed stat returns the default stamp, with exists false and every other
  // field zero.
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0) return stamp;
  stamp.exists = true;
  stamp.device = static_cast<std::uint64_t>(info.st_dev);
  stamp.inode = static_cast<std::uint64_t>(info.st_ino);
  stamp.size = static_cast<std::int64_t>(info.st_size);
  // Seconds and nanoseconds become one count: 2 s and 500 ns give 2000000500.
  stamp.modifiedNs =
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return stamp;
}

bool ChangedOnDisk(const QString& path, const DiskStamp& known) {
  if (!known.exists) return false;
  const DiskStamp now = DiskStamp::Of(path);
  // The defaulted comparison checks every field, so a change in device, inode, size or time
  // counts.
  return now.exists && now != known;
}

bool SameFile(const QString& a, const QString& b) {
  if (a == b) return true;
  const DiskStamp first = DiskStamp::Of(a);
  if (!first.exists) return false;
  const DiskStamp second = DiskStamp::Of(b);
  // Two equal names return true at once, even when no such file exists.
  return second.exists && first.device == second.device && first.inode == second.inode;
}

}  // namespace corvelle
