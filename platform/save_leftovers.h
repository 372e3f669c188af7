#pragma once
// The files a save keeps beside the program it writes, in the program's
// folder, and what is left of them when a save is cut short (the program
// killed, the power gone). Each is named for the program's name, its role,
// and the file the save began from (its inode and modification time):
//
//   .prog.nc.corvelle-saving.5243811.1797523927077240139
//       the new text while it is written
//   .prog.nc.corvelle-new.5243811.1797523927077240139
//       the whole new text, kept until the program holds it (a save in place
//       keeps it while it copies it into the program; a save that replaces
//       the program, for the moment before the new file takes the name)
//   .prog.nc.corvelle-old.5243811.1797523927077240139
//       a save in place: the old text, to put back when the write into the
//       program fails, and to tell afterwards what a cut save left in it
//
// Only names of that form are this program's: a ".prog.nc.old" or
// ".prog.nc.new" of the user's own is never cleared, written or offered. The
// inode names the file, so a copy is found under any name the file is
// opened by: by the names in the folder, and, for a file written in place,
// by a note on the file itself naming the copy (other folders). The time
// tells whether the file has changed since that save began.
#include <sys/stat.h>

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace corvelle::platform {

enum class SaveLeftover { Saving, New, Old };

// The file a save began from; zeros when the name held no file.
struct SavedFrom {
  std::uint64_t inode = 0;
  std::int64_t modifiedNs = 0;
  static SavedFrom Of(const struct stat& file);
  bool operator==(const SavedFrom&) const = default;
};

// One file a save of ours made.
struct SaveLeftoverFile {
  QByteArray path;     // in the program's folder
  QByteArray forName;  // the program's name it was made for (shortened when very long)
  SaveLeftover kind = SaveLeftover::Saving;
  SavedFrom from;
  // The file of `other` kind the same save made beside it.
  QByteArray Sibling(SaveLeftover other) const;
};

// The name of `kind` beside the file at `target` (symbolic links resolved
// by the caller), for a save that began from `from`, as bytes for the
// system's calls.
QByteArray SaveLeftoverName(const QString& target, SaveLeftover kind, const SavedFrom& from);

// What the folder entry `entry` of `folder` is, when a save of ours made it.
std::optional<SaveLeftoverFile> ParseSaveLeftover(const QByteArray& folder,
                                                  const QByteArray& entry);

// The files saves of ours left that concern `path` (a symbolic link
// followed to its file): those made for its name, and those made for the
// file it holds now under any of its names.
std::vector<SaveLeftoverFile> SaveLeftoversOf(const QString& path);

// The note on a file written in place naming the whole new text kept for
// it while the write runs (found under a name in another folder).
inline constexpr char kKeptCopyNote[] = "user.corvelle.kept";

// Creates the file `name` for this save, read and written by its owner only,
// and locks it. A leftover of a save that was cut short is removed first.
// -1 with errno set when it cannot be made: EBUSY when a save of another
// process holds it now.
int TakeSaveFile(const QByteArray& name);

// Removes the file `name` unless a running save holds it. True when no file
// of that name is left; else errno says why (EBUSY: a running save holds it).
bool RemoveSaveLeftover(const QByteArray& name);

// Clears what saves cut short left for `path` that holds nothing to offer:
// new texts cut in the middle, and old texts no whole new one stands beside.
// The whole new texts are the caller's to offer, clear or ask about.
void ClearSaveLeftovers(const QString& path);

// Gives a file a save keeps beside a program the program's group and
// permission bits, so that every user who may read and save the program may
// also open, offer and clear what a save of another one left.
void ShareLikeProgram(int fd, const struct stat& program);

}  // namespace corvelle::platform
