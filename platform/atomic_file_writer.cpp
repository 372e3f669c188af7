#include "platform/atomic_file_writer.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <optional>

#include "platform/file_write_steps.h"
#include "platform/save_leftovers.h"
#include "platform/save_lock.h"
#include "platform/write_in_place.h"

namespace corvelle::platform {
namespace {

// The user's login name, or the number when the system knows none.
QString UserName(uid_t user) {
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buffer[1024];
  if (::getpwuid_r(user, &entry, buffer, sizeof buffer, &found) == 0 && found)
    return QString::fromLocal8Bit(found->pw_name);
  return QString::number(user);
}

// Gives the new file `fd` the owner, group and mode of the file it replaces
// (`old`, when `exists`), or the usual mode of a new file. False when the
// owner or group cannot be given: *notice then says whose the file will be.
bool TakeOwnerOf(int fd, const struct stat& old, bool exists, QString* notice,
                 const QString& path) {
  if (!exists) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    return true;
  }
  bool owned = true;
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
    owned = false;
    const bool groupKept = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
    if (notice) {
      struct stat now {};
      ::fstat(fd, &now);
      *notice = path + "\n\nwas written as a new file: it now belongs to user " +
                UserName(now.st_uid) +
                (groupKept ? QString(" (its group is kept)")
                           : " and group " + QString::number(now.st_gid)) +
                ", no longer to user " + UserName(old.st_uid) +
                (groupKept ? QString() : " and group " + QString::number(old.st_gid)) +
                ". Only the system's administrator can give it back.";
    }
  }
  ::fchmod(fd, old.st_mode & 07777);
  return owned;
}

// Puts the file `from` under `to`; where the save found no file under that
// name, only while there is still none (another program's file that
// appeared meanwhile is not this save's to replace).
bool PutUnderName(const QByteArray& from, const QByteArray& to, bool noFileThere) {
  if (noFileThere) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
      return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system that cannot refuse a name taken.
    if (::access(to.constData(), F_OK) == 0) {
      errno = EEXIST;
      return false;
    }
  }
  return ::rename(from.constData(), to.constData()) == 0;
}

struct Replacing {
  const QString& path;
  const struct stat& old;
  bool exists;
  // A document's save: its whole new text is kept beside until it has the
  // name, and where it found no file, it puts its own under no other's.
  bool document;
  SaveLock& lock;
  QString* error;
  QString* notice;
  bool* timeChanged;
};

// Replaces the file (or makes it) by a new one written beside it, flushed,
// and renamed over it. The new file is locked from its making, so that a
// save that finds it under the name waits for this one to be done.
bool ReplaceFile(std::span<const std::string_view> pieces, const Replacing& r) {
  const QByteArray name = QFile::encodeName(r.path);
  const QFileInfo target(r.path);
  const SavedFrom from = r.exists ? SavedFrom::Of(r.old) : SavedFrom{};
  // Fixed names, so that what a save cut short left is found by the next
  // open and save of the file.
  const QByteArray savingName = SaveLeftoverName(r.path, SaveLeftover::Saving, from);
  const QByteArray newName = SaveLeftoverName(r.path, SaveLeftover::New, from);
  const int fd = TakeSaveFile(savingName);
  if (fd < 0)
    return FailOrBusy(r.error, r.path, "Cannot create a temporary file in " + target.absolutePath(),
                      errno);
  QByteArray written = savingName;  // the name the new file has now
  auto abandon = [&](const QString& what, int err) {
    ::close(fd);
    ::unlink(written.constData());
    return Fail(r.error, what, err);
  };

  // The file is created 0600 and ours; a new file gets the usual mode,
  // an existing one keeps its own mode, owner and group.
  if (!TakeOwnerOf(fd, r.old, r.exists, r.notice, r.path)) {
    // Not ours to give away: the file is written where it stands, when we may.
    if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) == 0) {
      if (r.notice) r.notice->clear();
      ::close(fd);
      ::unlink(savingName.constData());
      return WriteInPlace(r.path, r.old, pieces, r.error, r.timeChanged);
    }
  }
  if (!WriteAll(fd, pieces)) return abandon("Cannot write " + r.path, errno);
  // Whole from here: cut short from now on, the new text stays beside the
  // file for the next open to offer.
  if (r.document) {
    if (::rename(savingName.constData(), newName.constData()) != 0)
      return abandon("Cannot keep the new text of " + r.path + " beside it", errno);
    written = newName;
  }
  if (::fsync(fd) != 0) return abandon("Cannot flush " + r.path, errno);
  // Only this save's own file goes under the name.
  if (!NameHolds(fd, written)) {
    ::close(fd);
    return FailOrBusy(r.error, r.path, QString(), EBUSY);
  }
  // Renamed while this save still holds it: no other save takes it for a
  // leftover between the flush and the rename.
  if (!PutUnderName(written, name, r.document && r.lock.ExpectsNoFile())) {
    const int err = errno;
    if (err == EEXIST)
      return abandon(r.path +
                         " was made by another program while this one saved it; it is as "
                         "that program wrote it",
                     err);
    return abandon("Cannot replace " + r.path, err);
  }
  // The lock goes on to the new file, for as long as the save lasts.
  r.lock.Keep(fd);
  // Make the rename itself durable.
  FlushFolder(QFile::encodeName(target.absolutePath()));
  return true;
}

bool WriteFile(const QString& givenPath, std::span<const std::string_view> pieces, bool document,
               SaveLock* givenLock, QString* error, QString* notice, bool* timeChanged) {
  // A symbolic link stays a link: the file it points to is replaced.
  const QFileInfo given(givenPath);
  const QString path = given.isSymLink() ? given.symLinkTarget() : givenPath;
  std::optional<SaveLock> ownLock;
  if (!givenLock) ownLock.emplace(SaveLock::Take(path));
  SaveLock& lock = givenLock ? *givenLock : *ownLock;
  if (lock.Busy()) return FailOrBusy(error, path, QString(), EBUSY);
  struct stat old {};
  const bool exists =
      ::stat(QFile::encodeName(path).constData(), &old) == 0 && S_ISREG(old.st_mode);
  bool written = false;
  // Another name of the file would keep the old text after a rename.
  if (exists && old.st_nlink > 1) {
    written = WriteInPlace(path, old, pieces, error, timeChanged);
  } else {
    written = ReplaceFile(pieces, {path, old, exists, document, lock, error, notice, timeChanged});
  }
  // What saves cut short left goes once the file holds a whole text again.
  if (written) ClearSaveLeftovers(path);
  return written;
}

}  // namespace

bool WriteFileAtomically(const QString& givenPath, std::string_view bytes, QString* error,
                         QString* notice) {
  return WriteFileAtomically(givenPath, std::span<const std::string_view>(&bytes, 1), error,
                             notice);
}

bool WriteFileAtomically(const QString& givenPath, std::span<const std::string_view> pieces,
                         QString* error, QString* notice) {
  return WriteFile(givenPath, pieces, false, nullptr, error, notice, nullptr);
}

bool WriteDocumentFile(const QString& path, std::span<const std::string_view> pieces,
                       DocumentWrite& write) {
  return WriteFile(path, pieces, true, write.lock, &write.error, &write.notice, &write.timeChanged);
}

bool ReadFileBytes(const QString& path, std::string* bytes, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = file.errorString();
    return false;
  }
  const QByteArray all = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    if (error) *error = file.errorString();
    return false;
  }
  bytes->assign(all.constData(), static_cast<size_t>(all.size()));
  return true;
}

}  // namespace corvelle::platform
