#include "platform/save_leftovers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <vector>

namespace corvelle::platform {
namespace {

// Opens `name` to look at it, never through a symbolic link.
int OpenToLook(const QByteArray& name) {
  return ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

// Whether another open file holds the lock of `fd`'s file.
bool Held(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return false;
  return errno == EWOULDBLOCK;
}

// Whether `fd` is still the file that `name` names.
bool StillNamed(int fd, const QByteArray& name) {
  struct stat open {
  }, named{};
  return ::fstat(fd, &open) == 0 && ::lstat(name.constData(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Whether the files `a` and `b` hold the same bytes.
bool SameBytes(int a, int b) {
  struct stat sa {
  }, sb{};
  if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0 || sa.st_size != sb.st_size) return false;
  std::vector<char> ba(1 << 20), bb(1 << 20);
  for (off_t at = 0; at < sa.st_size;) {
    const ssize_t n = ::pread(a, ba.data(), ba.size(), at);
    if (n <= 0 || ::pread(b, bb.data(), static_cast<size_t>(n), at) != n) return false;
    if (std::memcmp(ba.data(), bb.data(), static_cast<size_t>(n)) != 0) return false;
    at += n;
  }
  return true;
}

}  // namespace

QByteArray SaveLeftoverName(const QString& target, SaveLeftover kind) {
  const QFileInfo file(target);
  const char* suffix = kind == SaveLeftover::Saving ? ".saving"
                       : kind == SaveLeftover::New  ? ".new"
                                                    : ".old";
  return QFile::encodeName(file.absolutePath()) + "/." + QFile::encodeName(file.fileName()) +
         suffix;
}

bool RemoveSaveLeftover(const QByteArray& name) {
  const int fd = OpenToLook(name);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    // A symbolic link in its place is no file of a save: the link goes.
    if (errno == ELOOP) return ::unlink(name.constData()) == 0 || errno == ENOENT;
    return false;  // not ours to look at: errno says why
  }
  bool removed = false;
  if (Held(fd)) {
    errno = EBUSY;
  } else if (!StillNamed(fd, name)) {
    errno = EBUSY;  // another save took the name meanwhile
  } else {
    removed = ::unlink(name.constData()) == 0 || errno == ENOENT;
  }
  const int err = errno;
  ::close(fd);
  errno = err;
  return removed;
}

int TakeSaveFile(const QByteArray& name) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd =
        ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
      // Another save found it the moment it was made, and holds it.
      ::close(fd);
      errno = EBUSY;
      return -1;
    }
    if (errno != EEXIST) return -1;
    // What a save that was cut short left.
    if (!RemoveSaveLeftover(name)) return -1;
  }
  errno = EBUSY;
  return -1;
}

void ShareLikeProgram(int fd, const struct stat& program) {
  // Best effort: where the user is no member of the program's group, the
  // file keeps the user's own.
  [[maybe_unused]] const int grouped = ::fchown(fd, static_cast<uid_t>(-1), program.st_gid);
  ::fchmod(fd, program.st_mode & 0666);
}

QString InterruptedSaveCopy(const QString& givenPath) {
  const QFileInfo given(givenPath);
  const QString path = given.isSymLink() ? given.symLinkTarget() : givenPath;
  const QByteArray name = SaveLeftoverName(path, SaveLeftover::New);
  const int copy = OpenToLook(name);
  if (copy < 0) return {};
  struct stat st {};
  if (::fstat(copy, &st) != 0 || !S_ISREG(st.st_mode) || Held(copy)) {
    ::close(copy);
    return {};
  }
  const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  const bool finished = file >= 0 && SameBytes(copy, file);
  if (file >= 0) ::close(file);
  // The save got as far as the program's own file: the copy says nothing new.
  if (finished && StillNamed(copy, name)) ::unlink(name.constData());
  ::close(copy);
  return finished ? QString() : QFile::decodeName(name);
}

}  // namespace corvelle::platform
