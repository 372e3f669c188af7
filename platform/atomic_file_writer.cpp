#include "platform/atomic_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace corvelle::platform {
namespace {

bool Fail(QString* error, const QString& what, int err) {
  if (error) *error = what + ": " + QString::fromLocal8Bit(std::strerror(err));
  return false;
}

}  // namespace

bool WriteFileAtomically(const QString& givenPath, std::string_view bytes, QString* error) {
  // A symbolic link stays a link: the file it points to is replaced.
  const QFileInfo given(givenPath);
  const QString path = given.isSymLink() ? given.symLinkTarget() : givenPath;
  const QFileInfo target(path);
  const QByteArray folder = QFile::encodeName(target.absolutePath());
  QByteArray pattern = folder + "/." + QFile::encodeName(target.fileName()) + ".XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0)
    return Fail(error, "Cannot create a temporary file in " + target.absolutePath(), errno);

  // mkstemp creates the file 0600; a new file gets the usual mode, an existing
  // one keeps its own.
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
    fchmod(fd, st.st_mode & 07777);
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }

  auto abandon = [&](const QString& what) {
    const int err = errno;
    ::close(fd);
    ::unlink(pattern.constData());
    return Fail(error, what, err);
  };

  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return abandon("Cannot write " + path);
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) return abandon("Cannot flush " + path);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(pattern.constData());
    return Fail(error, "Cannot close " + path, err);
  }
  if (::rename(pattern.constData(), QFile::encodeName(path).constData()) != 0) {
    const int err = errno;
    ::unlink(pattern.constData());
    return Fail(error, "Cannot replace " + path, err);
  }
  // Make the rename itself durable.
  const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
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
