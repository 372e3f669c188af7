#include "platform/atomic_file_writer.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/save_leftovers.h"

namespace corvelle::platform {
namespace {

bool Fail(QString* error, const QString& what, int err) {
  if (error) *error = what + ": " + QString::fromLocal8Bit(std::strerror(err));
  return false;
}

// Writes bytes at a file's offset and hands them to the disk every few
// megabytes, so that the flush at the end waits only for the last of them (a
// large program is on the disk about as soon as it is written).
class DiskFeed {
 public:
  explicit DiskFeed(int fd) : fd_(fd), handed_(::lseek(fd, 0, SEEK_CUR)), end_(handed_) {}

  // All of `bytes`, after what was written before; errno tells a failure.
  bool Write(std::string_view bytes) {
    constexpr off_t kHandOver = off_t{8} << 20;
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      bytes.remove_prefix(static_cast<size_t>(n));
      if (handed_ < 0) continue;  // no offset to hand over (not a plain file)
      end_ += n;
      if (end_ - handed_ >= kHandOver) {
        ::sync_file_range(fd_, handed_, end_ - handed_, SYNC_FILE_RANGE_WRITE);
        handed_ = end_;
      }
    }
    return true;
  }

 private:
  int fd_;
  off_t handed_;  // bytes up to here are on their way to the disk
  off_t end_;
};

size_t TotalSize(std::span<const std::string_view> pieces) {
  size_t total = 0;
  for (std::string_view piece : pieces) total += piece.size();
  return total;
}

// A buffer on small pages of its own, given back to the system once the
// text is written: taken from the heap, which is on 2 MB pages for big
// programs, its first byte written could make the process hold 2 MB more.
class PageBuffer {
 public:
  explicit PageBuffer(size_t size)
      : size_(size),
        data_(
            size ? ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                 : MAP_FAILED) {}
  ~PageBuffer() {
    if (data_ != MAP_FAILED) ::munmap(data_, size_);
  }
  PageBuffer(const PageBuffer&) = delete;
  PageBuffer& operator=(const PageBuffer&) = delete;
  char* Data() const { return data_ == MAP_FAILED ? nullptr : static_cast<char*>(data_); }

 private:
  size_t size_;
  void* data_;
};

// Writes every piece at the file's offset, one after the other; errno tells
// a failure. The bytes go through a small buffer of the writer's own: the
// kernel copies a large text into the file several times faster from a
// buffer that stays in the processor's cache than straight from the text,
// which it reads once (100 MB in 20-40 ms against 150-260 ms). Without room
// for that buffer the pieces are written as they stand.
bool WriteAll(int fd, std::span<const std::string_view> pieces) {
  constexpr size_t kBufferBytes = size_t{128} << 10;
  DiskFeed feed(fd);
  const size_t capacity = std::min(TotalSize(pieces), kBufferBytes);
  const PageBuffer buffer(capacity);
  char* const room = buffer.Data();
  if (!room) {
    for (std::string_view piece : pieces)
      if (!feed.Write(piece)) return false;
    return true;
  }
  size_t used = 0;
  for (std::string_view piece : pieces) {
    while (!piece.empty()) {
      const size_t n = std::min(piece.size(), capacity - used);
      std::memcpy(room + used, piece.data(), n);
      piece.remove_prefix(n);
      used += n;
      if (used == capacity) {
        if (!feed.Write({room, used})) return false;
        used = 0;
      }
    }
  }
  return feed.Write({room, used});
}

// Copies `size` bytes from the start of `from` to the start of `to`; errno
// tells a failure. The bytes are handed to the disk as they go when
// `toDisk`; else they may wait in memory (a copy that is only read back).
bool CopyBytes(int from, int to, off_t size, bool toDisk = true) {
  if (::lseek(from, 0, SEEK_SET) < 0 || ::lseek(to, 0, SEEK_SET) < 0) return false;
  if (!toDisk) {
    // The system copies within its own memory where it can; where it
    // cannot (another kind of file system), the bytes go through ours.
    off_t done = 0;
    while (done < size) {
      const ssize_t n =
          ::copy_file_range(from, nullptr, to, nullptr, static_cast<size_t>(size - done), 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && done == 0 &&
          (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))
        break;
      if (n < 0) return false;
      if (n == 0) {
        errno = EIO;  // the copy is shorter than the file was
        return false;
      }
      done += n;
    }
    if (done == size) return true;
    if (::lseek(from, 0, SEEK_SET) < 0 || ::lseek(to, 0, SEEK_SET) < 0) return false;
  }
  std::vector<char> buffer(1 << 20);
  DiskFeed feed(to);
  off_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(from, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;  // the copy is shorter than the file was
      return false;
    }
    if (!feed.Write({buffer.data(), static_cast<size_t>(n)})) return false;
    done += n;
  }
  return true;
}

// The user's login name, or the number when the system knows none.
QString UserName(uid_t user) {
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buffer[1024];
  if (::getpwuid_r(user, &entry, buffer, sizeof buffer, &found) == 0 && found)
    return QString::fromLocal8Bit(found->pw_name);
  return QString::number(user);
}

// Flushes the folder `folder`, so that the names made or changed in it are
// on the disk as well as the files' bytes.
void FlushFolder(const QByteArray& folder) {
  const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

// The files a save cut short left beside `path` go once a save of it is
// done (a save in place clears its own as it goes).
void ClearLeftovers(const QString& path) {
  RemoveSaveLeftover(SaveLeftoverName(path, SaveLeftover::New));
  RemoveSaveLeftover(SaveLeftoverName(path, SaveLeftover::Old));
}

// Fails with `what` and the system's reason, or, when another process's
// save holds a file this one needs (EBUSY), with that.
bool FailOrBusy(QString* error, const QString& path, const QString& what, int err) {
  if (err != EBUSY) return Fail(error, what, err);
  if (error)
    *error = "another save of " + path +
             " is running (another program, or another start of this one). Save again once it "
             "is done.";
  return false;
}

// Writes the pieces into the existing file at `path` (its inode, owner,
// group and other names stay). Wherever it is cut short, a whole program is
// left: the new text is first written beside the file and flushed, and only
// then copied in, so that until the file holds it whole, either the file
// still holds its old text or the copy beside it holds the new one (which
// the next open offers). The old text is copied beside as well, to be put
// back when the write into the file fails (a full disk). Its mode, owner and
// group do not change, so the flushes wait for the text and its length only.
bool WriteInPlace(const QString& path, const struct stat& old,
                  std::span<const std::string_view> pieces, QString* error) {
  const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
  const QByteArray savingName = SaveLeftoverName(path, SaveLeftover::Saving);
  const QByteArray newName = SaveLeftoverName(path, SaveLeftover::New);
  const QByteArray oldName = SaveLeftoverName(path, SaveLeftover::Old);
  const QByteArray name = QFile::encodeName(path);
  const QString asItWas = ".\nThe file is as it was.";
  const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return Fail(error, "Cannot open " + path + " to write it", errno);
  const int saving = TakeSaveFile(savingName);
  if (saving < 0) {
    const int err = errno;
    ::close(fd);
    return FailOrBusy(error, path, "Cannot write " + path + " (its new text goes beside it first)",
                      err);
  }
  ShareLikeProgram(saving, old);
  int kept = -1;
  auto drop = [&](int err, const QString& what) {
    ::close(saving);
    ::unlink(savingName.constData());
    if (kept >= 0) {
      ::close(kept);
      ::unlink(oldName.constData());
    }
    ::close(fd);
    if (!FailOrBusy(error, path, what, err) && err != EBUSY && error) *error += asItWas;
    return false;
  };
  // A disk too full for the new text beside fails here, before the file is touched.
  if (!WriteAll(saving, pieces) || ::fdatasync(saving) != 0)
    return drop(errno, "Cannot write " + path + " (its new text goes beside it first)");
  const size_t size = TotalSize(pieces);
  // Room for the new text is taken first where the file system can: a full
  // disk then fails before a byte of the old text is overwritten.
  if (size > static_cast<size_t>(old.st_size)) {
    const int taken = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size));
    if (taken != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
      return drop(errno, "Cannot write " + path);
  }
  // The old text, to put back after a failed write; the page cache holds it
  // for that, so it is not flushed (a save cut short has the new text whole).
  kept = TakeSaveFile(oldName);
  if (kept >= 0) ShareLikeProgram(kept, old);
  if (kept < 0 || !CopyBytes(fd, kept, old.st_size, false))
    return drop(errno, "Cannot keep a copy of " + path + " before writing it");
  // From here on the new text is whole beside the file under a name the
  // next open looks for, and that name is on the disk before the file
  // changes. A copy left by an earlier save cut short gives way to it.
  if (!RemoveSaveLeftover(newName))
    return drop(errno, "Cannot clear " + QFile::decodeName(newName));
  if (::rename(savingName.constData(), newName.constData()) != 0)
    return drop(errno, "Cannot keep the new text of " + path + " beside it");
  FlushFolder(folder);

  if (::lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, pieces) &&
      ::ftruncate(fd, static_cast<off_t>(size)) == 0 && ::fdatasync(fd) == 0) {
    ::unlink(newName.constData());
    ::unlink(oldName.constData());
    ::close(saving);
    ::close(kept);
    if (::close(fd) != 0) return Fail(error, "Cannot close " + path, errno);
    return true;
  }
  // Put the old text back; the copies go only once that is on the disk.
  const int err = errno;
  const QString why = "Cannot write " + path + ": " + QString::fromLocal8Bit(std::strerror(err));
  const bool restored =
      CopyBytes(kept, fd, old.st_size) && ::ftruncate(fd, old.st_size) == 0 && ::fdatasync(fd) == 0;
  ::close(fd);
  if (restored) {
    ::unlink(newName.constData());
    ::unlink(oldName.constData());
    if (error) *error = why + ".\nThe file was put back: it is as it was.";
  } else {
    // Flushed, the old copy stands beside the new one for the user to choose.
    ::fdatasync(kept);
    if (error)
      *error = why + ".\nThe file could not be put back as it was: its old text is kept in " +
               QFile::decodeName(oldName) + ", the new text in " + QFile::decodeName(newName) + ".";
  }
  ::close(saving);
  ::close(kept);
  return false;
}

}  // namespace

bool WriteFileAtomically(const QString& givenPath, std::string_view bytes, QString* error,
                         QString* notice) {
  return WriteFileAtomically(givenPath, std::span<const std::string_view>(&bytes, 1), error,
                             notice);
}

bool WriteFileAtomically(const QString& givenPath, std::span<const std::string_view> pieces,
                         QString* error, QString* notice) {
  // A symbolic link stays a link: the file it points to is replaced.
  const QFileInfo given(givenPath);
  const QString path = given.isSymLink() ? given.symLinkTarget() : givenPath;
  const QFileInfo target(path);
  const QByteArray name = QFile::encodeName(path);
  struct stat old {};
  const bool exists = ::stat(name.constData(), &old) == 0 && S_ISREG(old.st_mode);
  // Another name of the file would keep the old text after a rename.
  if (exists && old.st_nlink > 1) return WriteInPlace(path, old, pieces, error);

  const QByteArray folder = QFile::encodeName(target.absolutePath());
  // A fixed name, so that what a save cut short left is found and cleared
  // by the next save of the file.
  const QByteArray savingName = SaveLeftoverName(path, SaveLeftover::Saving);
  const int fd = TakeSaveFile(savingName);
  if (fd < 0)
    return FailOrBusy(error, path, "Cannot create a temporary file in " + target.absolutePath(),
                      errno);

  auto abandon = [&](const QString& what) {
    const int err = errno;
    ::close(fd);
    ::unlink(savingName.constData());
    return Fail(error, what, err);
  };

  // The file is created 0600 and ours; a new file gets the usual mode,
  // an existing one keeps its own mode, owner and group.
  if (exists) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
      // Not ours to give away: the file is written where it stands, when we may.
      if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) == 0) {
        ::close(fd);
        ::unlink(savingName.constData());
        return WriteInPlace(path, old, pieces, error);
      }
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
    fchmod(fd, old.st_mode & 07777);
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }

  if (!WriteAll(fd, pieces)) return abandon("Cannot write " + path);
  if (::fsync(fd) != 0) return abandon("Cannot flush " + path);
  // Renamed while this save still holds it: no other save takes it for a
  // leftover between the flush and the rename.
  if (::rename(savingName.constData(), name.constData()) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(savingName.constData());
    return Fail(error, "Cannot replace " + path, err);
  }
  const bool closed = ::close(fd) == 0;
  const int closeErr = errno;
  // Make the rename itself durable.
  FlushFolder(folder);
  ClearLeftovers(path);
  if (!closed) return Fail(error, "Cannot close " + path, closeErr);
  return true;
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
