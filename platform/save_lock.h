#pragma once
// The lock a save of a file holds from its look at the file (has it changed
// on disk since it was read? may it be written over?) to the end of its
// write, so that of two saves of one file (two windows, two processes, two
// people on a shared folder) the later always finds the first's text in the
// file, or is refused while the first runs. Never both write.
//
// It is the file's own lock (flock on the file the name holds), so every
// name of the file (a hard link) shares it, and it is nothing a save's
// leftovers could be taken for. A save that replaces the file by a new one
// goes on holding the new one until it is done. A name that holds no file
// yet is not locked: the write then refuses to put its file under the name
// when another appeared there meanwhile (see ExpectsNoFile).
//
// Where the file system keeps no locks (some network folders), a save runs
// unlocked, as any program's save there does.
#include <QByteArray>
#include <QString>

namespace corvelle::platform {

class SaveLock {
 public:
  SaveLock() = default;
  ~SaveLock();
  SaveLock(SaveLock&& other) noexcept;
  SaveLock& operator=(SaveLock&& other) noexcept;
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

  // Takes the lock for a save of `path` (a symbolic link is followed to its
  // file) without waiting: Busy() when another save holds it now.
  static SaveLock Take(const QString& path);

  // Another save of the file holds it: this one must not write.
  bool Busy() const { return busy_; }
  // The name held no file when the lock was taken: a file that appeared
  // there since is not this save's to write over.
  bool ExpectsNoFile() const { return noFile_; }
  // Goes on holding the save's new file `fd` (which now has the name) in
  // place of the one the name held: the lock becomes the owner of `fd`.
  void Keep(int fd);
  // Lets the lock go before the save's end (the lock's end does it too).
  void Release();

 private:
  int fd_ = -1;
  bool busy_ = false;
  bool noFile_ = false;
};

// Whether `fd` is still the file that `name` names (not through a
// symbolic link).
bool NameHolds(int fd, const QByteArray& name);

// The text to show when `path` cannot be saved because another save of it
// holds its lock.
QString SaveRunningText(const QString& path);

}  // namespace corvelle::platform
