#include "platform/file_write_steps.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/save_lock.h"

namespace corvelle::platform {
namespace {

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

}  // namespace

bool Fail(QString* error, const QString& what, int err) {
  if (error) *error = what + ": " + QString::fromLocal8Bit(std::strerror(err));
  return false;
}

size_t TotalSize(std::span<const std::string_view> pieces) {
  size_t total = 0;
  for (std::string_view piece : pieces) total += piece.size();
  return total;
}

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
bool CopyBytes(int from, int to, off_t size, bool toDisk) {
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

// Flushes the folder `folder`, so that the names made or changed in it are
// on the disk as well as the files' bytes.
void FlushFolder(const QByteArray& folder) {
  const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

bool FailOrBusy(QString* error, const QString& path, const QString& what, int err) {
  if (err != EBUSY) return Fail(error, what, err);
  if (error) *error = SaveRunningText(path);
  return false;
}

}  // namespace corvelle::platform
