#pragma once
// The safe file writer's road for a file that must stay the same file (see
// atomic_file_writer.h): its text is written into it where it stands.
#include <sys/stat.h>

#include <QString>
#include <span>
#include <string_view>

namespace corvelle::platform {

// Writes the pieces into the existing file at `path`, whose state before
// is `old`, under the save's lock (held by the caller). False with *error
// set when the file keeps its old text; *timeChanged then tells that its
// modification time could not be put back.
bool WriteInPlace(const QString& path, const struct stat& old,
                  std::span<const std::string_view> pieces, QString* error, bool* timeChanged);

}  // namespace corvelle::platform
