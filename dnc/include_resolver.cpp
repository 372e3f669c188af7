/*
 * Resolves INCLUDE names to files on disk, each wrapped in a FileSource that reads by absolute
 * offset with pread, so no shared file position is moved. OpenInclude builds a cleaned path and
 * checks the opened descriptor before handing it over. Its map keeps every accepted source, and so
 * its descriptor, open for the resolver's life, and gives a repeated name the same source.
 */
#include "dnc/include_resolver.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "platform/cp1252_codec.h"

namespace corvelle::dnc {

namespace {

class FileSource : public IncludeSource {
 public:
  FileSource(int fd, int64_t size) : fd_(fd), size_(size) {}
  ~FileSource() override { ::close(fd_); }
  int64_t Size() const override { return size_; }
  int64_t ReadAt(int64_t offset, char* buffer, size_t n) override {
    size_t done = 0;
    // pread may return fewer bytes than asked, so the loop continues. It retries on EINTR, and a
    // zero return ends it, so a file shortened since opening yields fewer bytes than Size
    // reported.
    while (done < n) {
      const ssize_t got = ::pread(fd_, buffer + done, n - done, offset + static_cast<off_t>(done));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return -1;
      if (got == 0) break;
      done += static_cast<size_t>(got);
    }
    return static_cast<int64_t>(done);
  }

 private:
  int fd_;
  int64_t size_;
};

}  // namespace

std::string IncludeNotFoundText(const std::string& name) {
  return "File " + name + " requested by INCLUDE was not found";
}

std::string IncludeNotReadText(const std::string& name) {
  return "File " + name + " requested by INCLUDE could not be read to its end";
}

std::shared_ptr<IncludeSource> FileIncludeResolver::OpenInclude(const std::string& name,
                                                                std::string* error) {
  const QString given = platform::DecodeCp1252(name);
  // An empty name, or a relative one with no base folder, is reported as not found before any path
  // is built.
  if (name.empty() || (QDir::isRelativePath(given) && baseFolder_.isEmpty())) {
    *error = IncludeNotFoundText(name);
    return nullptr;
  }
  const QString path =
      QDir::cleanPath(QDir::isRelativePath(given) ? QDir(baseFolder_).filePath(given) : given);
  // The map is keyed by the cleaned path, so "sub/../a.nc" and "a.nc" get one source.
  if (const auto known = open_.find(path); known != open_.end()) return known->second;
  // Non-blocking, so that opening a FIFO returns at once.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // Every distinct included file stays open until the send file is
    // written: running out of handles is not a missing file.
    *error =
        errno == EMFILE || errno == ENFILE
            ? "File " + name + " requested by INCLUDE could not be opened: too many files are open"
            : IncludeNotFoundText(name);
    return nullptr;
  }
  struct stat st {};
  // The checks use fstat on the open descriptor, so the file checked is the one later read.
  if (::fstat(fd, &st) != 0) {
    *error = IncludeNotFoundText(name);
  } else if (!S_ISREG(st.st_mode)) {
    *error = "File " + name + " requested by INCLUDE is not a regular file";
  } else if (st.st_size > maxBytes_) {
    *error = "File " + name + " requested by INCLUDE is larger than " + std::to_string(maxBytes_) +
             " bytes";
  } else {
    auto source = std::make_shared<FileSource>(fd, static_cast<int64_t>(st.st_size));
    open_.emplace(path, source);
    return source;
  }
  ::close(fd);
  return nullptr;
}

}  // namespace corvelle::dnc
