#pragma once

#include <QString>

namespace corvelle::platform {

// Loads the shared library at `path` (an absolute path: libraries are never
// searched for), looks up `symbol` and unloads it again. Returns whether the
// library loaded and, when `symbol` is given, exports it. A library linked
// against Qt must stay mapped once loaded (keepMapped), or its registered
// types would dangle.
bool ProbeLibrary(const QString& path, const char* symbol = nullptr, bool keepMapped = false);

}  // namespace corvelle::platform
