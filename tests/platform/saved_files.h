#pragma once
// Files as the tests of a save make and read them: whole, in one write.
#include <sys/stat.h>

#include <QFile>
#include <QString>
#include <string>

#include "platform/save_leftovers.h"

namespace corvelle::testing {

// `bytes` as the whole file `path` (made, or cut to nothing first); false
// when it cannot be written.
inline bool PutFile(const QString& path, const std::string& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
             static_cast<qint64>(bytes.size());
}

// The file `path` as a save that begins now finds it.
inline platform::SavedFrom SavedFromNow(const QString& path) {
  struct stat st {};
  ::stat(QFile::encodeName(path).constData(), &st);
  return platform::SavedFrom::Of(st);
}

}  // namespace corvelle::testing
