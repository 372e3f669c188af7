#pragma once
// The files a save keeps beside the program it writes, by fixed hidden names
// in the program's folder, and what is left of them when a save is cut short
// (the program killed, the power gone):
//
//   .prog.nc.saving   the new text while it is written, before it replaces
//                     prog.nc (or, for a save in place, before it is kept)
//   .prog.nc.new      a save in place: the whole new text, flushed, kept
//                     while it is copied into prog.nc
//   .prog.nc.old      a save in place: the old text, to put back when the
//                     write into prog.nc fails
//
// A save holds a lock on each while it uses it, so that a save of another
// process never takes away one that is still being written. The next save of
// the program clears what an earlier one left; the next open of the program
// offers a ".new" copy whose text the program does not hold (the save into
// the program was cut short).
#include <sys/stat.h>

#include <QByteArray>
#include <QString>

namespace corvelle::platform {

enum class SaveLeftover { Saving, New, Old };

// The name of `kind` beside the file at `target` (symbolic links resolved
// by the caller), as bytes for the system's calls.
QByteArray SaveLeftoverName(const QString& target, SaveLeftover kind);

// Creates the file `name` for this save, read and written by its owner only,
// and locks it. A leftover of a save that was cut short is removed first.
// -1 with errno set when it cannot be made: EBUSY when a save of another
// process holds it now.
int TakeSaveFile(const QByteArray& name);

// Removes the file `name` unless a running save holds it. True when no file
// of that name is left; else errno says why (EBUSY: a running save holds it).
bool RemoveSaveLeftover(const QByteArray& name);

// Gives a file a save keeps beside a program the program's group and
// permission bits, so that every user who may read and save the program may
// also open, offer and clear what a save of another one left.
void ShareLikeProgram(int fd, const struct stat& program);

// The ".new" copy beside `path` (a symbolic link followed to its file) that
// a save in place left when it was cut short: its path, or empty when there
// is none, when a running save holds it, or when it holds the same bytes as
// the program (the save had finished: the copy is removed then).
QString InterruptedSaveCopy(const QString& path);

}  // namespace corvelle::platform
