#include "platform/write_in_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/file_write_steps.h"
#include "platform/save_leftovers.h"

namespace corvelle::platform {
namespace {

// The files of one save in place: the program open to be written and the
// copies beside it, each closed and, unless kept, removed at the end.
struct InPlaceFiles {
  const QByteArray savingName, newName, oldName;
  int program = -1, saving = -1, kept = -1;
  bool newNamed = false;  // the new text has its ".new" name
  bool noted = false;     // the program names that copy

  InPlaceFiles(const QString& path, const SavedFrom& from)
      : savingName(SaveLeftoverName(path, SaveLeftover::Saving, from)),
        newName(SaveLeftoverName(path, SaveLeftover::New, from)),
        oldName(SaveLeftoverName(path, SaveLeftover::Old, from)) {}
  ~InPlaceFiles() {
    for (const int fd : {program, saving, kept})
      if (fd >= 0) ::close(fd);
  }
  InPlaceFiles(const InPlaceFiles&) = delete;
  InPlaceFiles& operator=(const InPlaceFiles&) = delete;

  // Removes the copies beside the program, and its note of them.
  void RemoveCopies() {
    if (saving >= 0) ::unlink((newNamed ? newName : savingName).constData());
    if (kept >= 0) ::unlink(oldName.constData());
    if (noted) ::fremovexattr(program, kKeptCopyNote);
  }
};

// Gives the program back the modification time it had; false where the
// system lets only its owner set it.
bool KeepTime(int fd, const struct stat& old) {
  const timespec times[2] = {{0, UTIME_OMIT}, old.st_mtim};
  return ::futimens(fd, times) == 0;
}

}  // namespace

// Wherever it is cut short, a whole program is left: the new text is first
// written beside the file and flushed, and only then copied in, so that
// until the file holds it whole, either the file still holds its old text
// or the copy beside it holds the new one (which the next open offers). The
// old text is copied beside as well, to be put back when the write into the
// file fails (a full disk), and to tell afterwards what a cut write left in
// the file. Its mode, owner and group do not change, so the flushes wait for
// the text and its length only. Until the program's own bytes are written,
// it is not touched: a save refused before leaves it as it was, its time too.
bool WriteInPlace(const QString& path, const struct stat& old,
                  std::span<const std::string_view> pieces, QString* error, bool* timeChanged) {
  const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
  InPlaceFiles files(path, SavedFrom::Of(old));
  const QString asItWas = ".\nThe file is as it was.";
  files.program = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
  if (files.program < 0) return Fail(error, "Cannot open " + path + " to write it", errno);
  auto drop = [&](int err, const QString& what) {
    files.RemoveCopies();
    if (!FailOrBusy(error, path, what, err) && err != EBUSY && error) *error += asItWas;
    return false;
  };
  files.saving = TakeSaveFile(files.savingName);
  if (files.saving < 0)
    return drop(errno, "Cannot write " + path + " (its new text goes beside it first)");
  ShareLikeProgram(files.saving, old);
  // A disk too full for the new text beside fails here, before the file is touched.
  if (!WriteAll(files.saving, pieces) || ::fdatasync(files.saving) != 0)
    return drop(errno, "Cannot write " + path + " (its new text goes beside it first)");
  // The old text, to put back after a failed write; the page cache holds it
  // for that, so it is not flushed (a save cut short has the new text whole).
  files.kept = TakeSaveFile(files.oldName);
  if (files.kept >= 0) ShareLikeProgram(files.kept, old);
  if (files.kept < 0 || !CopyBytes(files.program, files.kept, old.st_size, false))
    return drop(errno, "Cannot keep a copy of " + path + " before writing it");
  // From here on the new text is whole beside the file under a name the
  // next open looks for, and that name is on the disk before the file
  // changes. A copy an earlier save cut short kept of the same file gives
  // way to it (the user was asked about it).
  if (::rename(files.savingName.constData(), files.newName.constData()) != 0)
    return drop(errno, "Cannot keep the new text of " + path + " beside it");
  files.newNamed = true;
  FlushFolder(folder);
  // Found from the file itself under a name in another folder.
  files.noted = ::fsetxattr(files.program, kKeptCopyNote, files.newName.constData(),
                            static_cast<size_t>(files.newName.size()), 0) == 0;

  // Room for the new text is taken first where the file system can: a full
  // disk then fails before a byte of the old text is overwritten.
  const size_t size = TotalSize(pieces);
  bool written = true;
  if (size > static_cast<size_t>(old.st_size)) {
    const int taken = ::fallocate(files.program, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size));
    written = taken == 0 || errno == EOPNOTSUPP || errno == ENOSYS;
  }
  written =
      written && ::lseek(files.program, 0, SEEK_SET) == 0 && WriteAll(files.program, pieces) &&
      ::ftruncate(files.program, static_cast<off_t>(size)) == 0 && ::fdatasync(files.program) == 0;
  if (written) {
    files.RemoveCopies();
    const int program = std::exchange(files.program, -1);
    if (::close(program) != 0) return Fail(error, "Cannot close " + path, errno);
    return true;
  }
  // Put the old text back (the room taken for the new one goes with the
  // cut); the copies go only once that is on the disk.
  const int err = errno;
  const QString why = "Cannot write " + path + ": " + QString::fromLocal8Bit(std::strerror(err));
  const bool restored = CopyBytes(files.kept, files.program, old.st_size) &&
                        ::ftruncate(files.program, old.st_size) == 0 &&
                        ::fdatasync(files.program) == 0;
  if (restored) {
    const bool timeKept = KeepTime(files.program, old);
    if (timeChanged) *timeChanged = !timeKept;
    files.RemoveCopies();
    if (error) *error = why + ".\nThe file was put back: it is as it was.";
    return false;
  }
  // Flushed, the old copy stands beside the new one for the user to choose.
  ::fdatasync(files.kept);
  if (timeChanged) *timeChanged = true;
  if (error)
    *error = why + ".\nThe file could not be put back as it was: its old text is kept in " +
             QFile::decodeName(files.oldName) + ", the new text in " +
             QFile::decodeName(files.newName) + ".";
  return false;
}

}  // namespace corvelle::platform
