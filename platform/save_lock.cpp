#include "platform/save_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <utility>

namespace corvelle::platform {
namespace {

// How often the name is looked at again when another save replaced the
// file between its open here and its lock.
constexpr int kTries = 4;

// Opens the file `name` for its lock: to read where that is enough for a
// lock (closing it then tells no watcher of the folder that it was written).
int OpenForLock(const QByteArray& name, bool toWrite) {
  return ::open(name.constData(),
                (toWrite ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

bool Regular(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

enum class Locked { Yes, Busy, Unsupported };

Locked LockNow(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Locked::Yes;
  return errno == EWOULDBLOCK ? Locked::Busy : Locked::Unsupported;
}

}  // namespace

bool NameHolds(int fd, const QByteArray& name) {
  struct stat open {
  }, named{};
  return ::fstat(fd, &open) == 0 && ::lstat(name.constData(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

SaveLock::~SaveLock() { Release(); }

SaveLock::SaveLock(SaveLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), busy_(other.busy_), noFile_(other.noFile_) {}

SaveLock& SaveLock::operator=(SaveLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    busy_ = other.busy_;
    noFile_ = other.noFile_;
  }
  return *this;
}

void SaveLock::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void SaveLock::Keep(int fd) {
  Release();
  fd_ = fd;
  noFile_ = false;
}

SaveLock SaveLock::Take(const QString& givenPath) {
  const QFileInfo given(givenPath);
  const QByteArray name = QFile::encodeName(given.isSymLink() ? given.symLinkTarget() : givenPath);
  SaveLock lock;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    int fd = OpenForLock(name, false);
    if (fd < 0 && errno == ENOENT) {
      lock.noFile_ = true;
      return lock;
    }
    // Not a file to read, or not a file at all: the write says what it is.
    if (fd < 0) return lock;
    if (!Regular(fd)) {
      ::close(fd);
      return lock;
    }
    Locked locked = LockNow(fd);
    // A network file system locks only what is open to be written.
    if (locked == Locked::Unsupported && errno == EBADF) {
      ::close(fd);
      fd = OpenForLock(name, true);
      if (fd < 0) return lock;
      locked = LockNow(fd);
    }
    if (locked == Locked::Unsupported) {
      ::close(fd);
      return lock;
    }
    if (locked == Locked::Busy) {
      ::close(fd);
      lock.busy_ = true;
      return lock;
    }
    // Another save put its new file under the name between the open and the
    // lock: the lock goes to that one.
    if (NameHolds(fd, name)) {
      lock.fd_ = fd;
      return lock;
    }
    ::close(fd);
  }
  lock.busy_ = true;
  return lock;
}

QString SaveRunningText(const QString& path) {
  return "another save of " + path +
         " is running (another window, another program, or another start of this one). "
         "Save again once it is done.";
}

}  // namespace corvelle::platform
