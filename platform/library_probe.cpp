/*
 * Opens an existing library at an absolute path with dlopen, checks the requested symbol if any,
 * then closes it again.
 */
#include "platform/library_probe.h"

#include <dlfcn.h>

#include <QFile>
#include <QFileInfo>

namespace corvelle::platform {

bool ProbeLibrary(const QString& path, const char* symbol, bool keepMapped) {
  if (!QFileInfo(path).isAbsolute() || !QFileInfo::exists(path)) return false;
  // RTLD_NOW makes any unresolved symbol fail the load here; RTLD_NODELETE keeps the library
  // mapped past dlclose.
  const int flags = RTLD_NOW | RTLD_LOCAL | (keepMapped ? RTLD_NODELETE : 0);
  void* handle = dlopen(QFile::encodeName(path).constData(), flags);
  if (!handle) return false;
  const bool found = symbol == nullptr || dlsym(handle, symbol) != nullptr;
  dlclose(handle);
  return found;
}

}  // namespace corvelle::platform
