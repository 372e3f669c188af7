#include "dnc/include_resolver.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "platform/cp1252_codec.h"

namespace corvelle::dnc {

std::string IncludeNotFoundText(const std::string& name) {
  return "File " + name + " requested by INCLUDE was not found";
}

bool FileIncludeResolver::ReadInclude(const std::string& name, std::string* bytes,
                                      std::string* error) {
  const QString given = platform::DecodeCp1252(name);
  if (name.empty() || (QDir::isRelativePath(given) && baseFolder_.isEmpty())) {
    *error = IncludeNotFoundText(name);
    return false;
  }
  const QString path = QDir::isRelativePath(given) ? QDir(baseFolder_).filePath(given) : given;
  // Non-blocking, so that opening a FIFO returns at once.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = IncludeNotFoundText(name);
    return false;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (ok && !S_ISREG(st.st_mode)) {
    *error = "File " + name + " requested by INCLUDE is not a regular file";
    ok = false;
  } else if (ok && st.st_size > maxBytes_) {
    *error = "File " + name + " requested by INCLUDE is larger than " + std::to_string(maxBytes_) +
             " bytes";
    ok = false;
  }
  if (ok) {
    bytes->resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < bytes->size()) {
      const ssize_t n = ::read(fd, bytes->data() + done, bytes->size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    bytes->resize(done);  // a file that shrank meanwhile gives what it held
  }
  ::close(fd);
  return ok;
}

}  // namespace corvelle::dnc
