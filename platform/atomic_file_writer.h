#pragma once

#include <QString>
#include <span>
#include <string_view>

namespace corvelle::platform {

class SaveLock;

// Writes bytes to path so that a failure never leaves a half-written file:
// the old file stays whole, no temporary file is left, its modification
// time is kept, and *error (when given) says what went wrong. A save cut
// short (the program killed, the power gone) leaves the old text or the new
// one whole, in the file or in a copy beside it (platform/save_leftovers.h
// names those files); the next save of the file clears what it left but a
// whole new text, which stays for the next open to offer (kept_copy.h).
//
// A new file, and an existing one whose owner and group the new file can be
// given, is replaced: a temporary file in the same folder is written, flushed
// to disk and renamed over the target, with the target's permission bits,
// owner and group. Two kinds of existing file are written in place instead,
// so that they stay the same file: one with more than one name (a hard link
// would otherwise keep the old text), and one whose owner or group a new file
// of ours cannot take (a program of another member of a shared folder's group
// would otherwise become ours). The new text is first written beside the
// file and flushed, and kept there until the file holds it; the old text is
// copied beside too, and a failure while writing (a full disk) puts it back.
// Only a failure to put it back leaves the copies, which *error then names.
// While another save of the same file runs (it holds the file's SaveLock),
// the save is refused.
//
// Where neither is possible (a file we may not write in a folder we may),
// the file is replaced and *notice (when given) says whose it now is.
// A symbolic link keeps pointing at the written file.
bool WriteFileAtomically(const QString& path, std::string_view bytes, QString* error = nullptr,
                         QString* notice = nullptr);
// The same for a text given in pieces, written one after the other (no copy
// of a large text is made to join them).
bool WriteFileAtomically(const QString& path, std::span<const std::string_view> pieces,
                         QString* error = nullptr, QString* notice = nullptr);

// How a document's save writes its file, and what it reports.
struct DocumentWrite {
  // The save's lock, taken before it looked at the file (see save_lock.h);
  // once the file is replaced it holds the new one.
  SaveLock* lock = nullptr;
  // Why the write failed; or, written, whose the file now is.
  QString error;
  QString notice;
  // Refused, the file holds its old text but could not be given its
  // modification time back (it is another owner's, written in place).
  bool timeChanged = false;
};

// Writes a document's text as above under the lock it holds. On the road
// that replaces the file too, the new text, once whole, is kept beside the
// file under the name the next open looks for until the file has it (the
// other writes rename their new file straight over the old one). Where the
// lock found no file under the name, a file another program made there
// since is not written over: the write is refused.
bool WriteDocumentFile(const QString& path, std::span<const std::string_view> pieces,
                       DocumentWrite& write);

// Reads a whole file as bytes. Returns false (and sets *error) when the file
// cannot be opened or read.
bool ReadFileBytes(const QString& path, std::string* bytes, QString* error = nullptr);

}  // namespace corvelle::platform
