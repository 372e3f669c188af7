#pragma once

#include <QString>
#include <string_view>

namespace corvelle::platform {

// Writes bytes to path so that a reader sees either the old file or the
// complete new one: a temporary file in the same folder is written, flushed to
// disk and renamed over the target. On failure the old file is left intact, the
// temporary file is removed and *error (when given) says what went wrong.
// An existing target keeps its permission bits; a symbolic link keeps
// pointing at the (replaced) file.
bool WriteFileAtomically(const QString& path, std::string_view bytes, QString* error = nullptr);

// Reads a whole file as bytes. Returns false (and sets *error) when the file
// cannot be opened or read.
bool ReadFileBytes(const QString& path, std::string* bytes, QString* error = nullptr);

}  // namespace corvelle::platform
