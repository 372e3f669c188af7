#pragma once
// The steps the safe file writer (atomic_file_writer.h) is made of: writing
// a text given in pieces, copying a file's bytes, flushing a folder, and the
// words of its failures. Each step tells a failure by errno.
#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <span>
#include <string_view>

namespace corvelle::platform {

size_t TotalSize(std::span<const std::string_view> pieces);

// Writes every piece at the file's offset, one after the other.
bool WriteAll(int fd, std::span<const std::string_view> pieces);

// Copies `size` bytes from the start of `from` to the start of `to`. The
// bytes are handed to the disk as they go when `toDisk`; else they may wait
// in memory (a copy that is only read back).
bool CopyBytes(int from, int to, off_t size, bool toDisk = true);

// Flushes the folder `folder`, so that the names made or changed in it are
// on the disk as well as the files' bytes.
void FlushFolder(const QByteArray& folder);

// Sets *error to `what` and the system's reason for `err`; returns false.
bool Fail(QString* error, const QString& what, int err);

// Fails with `what` and the system's reason, or, when another save holds a
// file this one needs (EBUSY), with that.
bool FailOrBusy(QString* error, const QString& path, const QString& what, int err);

}  // namespace corvelle::platform
