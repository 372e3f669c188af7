#include "platform/mapped_file/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <stdexcept>
#include <utility>

#include "platform/mapped_file/mapped_range_guard.h"

namespace corvelle::platform {

namespace {

// Opens `path` for reading only when it names a regular file. The open does
// not wait: a named pipe without a writer would otherwise block for ever; a
// pipe, a folder or a device is refused like a file that cannot be opened.
int OpenRegularFile(const char* path, struct stat& info) {
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  const int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

class FdCloser {
 public:
  explicit FdCloser(int fd) : fd_(fd) {}
  ~FdCloser() { ::close(fd_); }
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;

 private:
  int fd_;
};

}  // namespace

MappedFile::~MappedFile() { Close(); }

MappedFile::MappedFile(MappedFile&& other) noexcept { *this = std::move(other); }

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this == &other) return *this;
  Close();
  copy_ = std::move(other.copy_);
  data_ = other.mapped_ ? other.data_ : copy_.data();
  size_ = other.size_;
  mapped_ = other.mapped_;
  writable_ = other.writable_;
  guard_ = other.guard_;
  shortCopy_ = other.shortCopy_;
  other.data_ = nullptr;
  other.size_ = 0;
  other.mapped_ = false;
  other.writable_ = false;
  other.guard_ = -1;
  other.shortCopy_ = false;
  other.copy_.clear();
  return *this;
}

void MappedFile::Close() {
  if (mapped_) {
    // The guard ends first: the range may belong to someone else next.
    UnguardMappedRange(guard_);
    ::munmap(data_, size_);
  }
  data_ = nullptr;
  size_ = 0;
  mapped_ = false;
  writable_ = false;
  guard_ = -1;
  shortCopy_ = false;
  copy_ = std::string();
}

MapResult MappedFile::Open(const char* path) {
  Close();
  struct stat info {};
  const int fd = path ? OpenRegularFile(path, info) : -1;
  if (fd < 0) return MapResult::CannotOpen;
  const FdCloser closer(fd);
  if (info.st_size <= 0) return MapResult::Mapped;  // empty (or a size the system does not know)
  const auto bytes = static_cast<std::size_t>(info.st_size);
  // The pages the system holds for the file are entered at once: one call
  // instead of a fault for every few of them.
  void* at = ::mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  if (at == MAP_FAILED) return errno == ENOMEM ? MapResult::NoMemory : ReadCopy(fd);
  const int guard = GuardMappedRange(at, bytes);
  if (guard < 0) {
    // Unguarded, a file cut short would end the process: read it instead.
    ::munmap(at, bytes);
    return ReadCopy(fd);
  }
  data_ = static_cast<char*>(at);
  size_ = bytes;
  mapped_ = true;
  guard_ = guard;
  return MapResult::Mapped;
}

MapResult MappedFile::ReadCopy(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return MapResult::CannotOpen;
  try {
    copy_.resize(static_cast<std::size_t>(info.st_size));
  } catch (const std::bad_alloc&) {
    copy_ = std::string();
    return MapResult::NoMemory;
  } catch (const std::length_error&) {
    copy_ = std::string();
    return MapResult::NoMemory;
  }
  std::size_t got = 0;
  while (got < copy_.size()) {
    const ssize_t n = ::pread(fd, copy_.data() + got, copy_.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the file ended sooner than it said
    got += static_cast<std::size_t>(n);
  }
  shortCopy_ = got < copy_.size();
  copy_.resize(got);
  data_ = copy_.data();
  size_ = got;
  return MapResult::Mapped;
}

bool MappedFile::MakeWritable() {
  if (!mapped_ || writable_) return true;
  writable_ = ::mprotect(data_, size_, PROT_READ | PROT_WRITE) == 0;
  return writable_;
}

bool MappedFile::Cut() const { return mapped_ ? MappedRangeWasCut(guard_) : shortCopy_; }

}  // namespace corvelle::platform
