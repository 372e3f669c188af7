#pragma once
// What a file on disk looked like when a document window read or wrote it:
// which file it was (device and inode: a save by rename makes a new one),
// its size and its modification time to the nanosecond. A later look that
// finds another stamp means somebody else wrote the file meanwhile (another
// program, or another window saving under the same name).
#include <QString>
#include <cstdint>

namespace corvelle {

struct DiskStamp {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;

  // The stamp of `path` now; `exists` is false when there is no such file.
  static DiskStamp Of(const QString& path);
  bool operator==(const DiskStamp&) const = default;
};

// True when `path` holds a file that is not the one `known` stamped: a file
// that has gone since is no file to write over, and a document that never
// stamped its file (untitled, received) has nothing to compare.
bool ChangedOnDisk(const QString& path, const DiskStamp& known);

// True when the two names are one file: the same name, or the same device and
// inode (a folder reached through a symbolic link, a hard link, "..").
bool SameFile(const QString& a, const QString& b);

}  // namespace corvelle
