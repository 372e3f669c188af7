#include "platform/save_leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <type_traits>

#include "platform/save_lock.h"

namespace corvelle::platform {
namespace {

constexpr char kMark[] = ".corvelle-";
// The longest program name kept whole in a leftover's name: the rest (the
// mark, the role and two numbers of up to 20 digits) fits the 255 bytes a
// name may have.
constexpr qsizetype kNameRoom = NAME_MAX - 60;

const char* RoleWord(SaveLeftover kind) {
  switch (kind) {
    case SaveLeftover::Saving:
      return "saving";
    case SaveLeftover::New:
      return "new";
    case SaveLeftover::Old:
      break;
  }
  return "old";
}

std::optional<SaveLeftover> RoleOf(const QByteArray& word) {
  for (const SaveLeftover kind : {SaveLeftover::Saving, SaveLeftover::New, SaveLeftover::Old})
    if (word == RoleWord(kind)) return kind;
  return std::nullopt;
}

// A whole number written by SaveLeftoverName (digits, a minus sign before a
// time before 1970).
template <typename Number>
std::optional<Number> NumberOf(const QByteArray& text) {
  if (text.isEmpty() || text.size() > 20) return std::nullopt;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!(c >= '0' && c <= '9') && !(c == '-' && i == 0 && text.size() > 1)) return std::nullopt;
  }
  bool ok = false;
  const Number n = std::is_signed_v<Number> ? static_cast<Number>(text.toLongLong(&ok))
                                            : static_cast<Number>(text.toULongLong(&ok));
  if (!ok || QByteArray::number(n) != text) return std::nullopt;
  return n;
}

QByteArray ShortName(const QByteArray& name) { return name.left(kNameRoom); }

// Opens `name` to look at it, never through a symbolic link.
int OpenToLook(const QByteArray& name) {
  return ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

// Whether another open file holds the lock of `fd`'s file; when not, this
// one holds it from now on.
bool Held(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return false;
  return errno == EWOULDBLOCK;
}

// The file `path` names (a symbolic link followed).
QString Followed(const QString& path) {
  const QFileInfo given(path);
  return given.isSymLink() ? given.symLinkTarget() : path;
}

// The whole new text a save in place names on the file itself, when it lies
// in another folder than `folder`.
std::optional<SaveLeftoverFile> NotedOn(const QByteArray& file, const QByteArray& folder) {
  char note[PATH_MAX];
  const ssize_t n = ::getxattr(file.constData(), kKeptCopyNote, note, sizeof note - 1);
  if (n <= 0) return std::nullopt;
  const QByteArray noted(note, static_cast<qsizetype>(n));
  const qsizetype slash = noted.lastIndexOf('/');
  if (slash <= 0 || noted.left(slash) == folder) return std::nullopt;
  return ParseSaveLeftover(noted.left(slash), noted.mid(slash + 1));
}

// Calls `visit` with each name in `folder` that begins with a dot. The names
// are read into a small buffer on the stack: a save of a big program looks
// at its folder twice and takes no memory for it.
template <typename Visit>
void ForEachHiddenName(const QByteArray& folder, Visit visit) {
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  alignas(dirent64) char names[4096];
  for (;;) {
    const ssize_t n = ::getdents64(fd, names, sizeof names);
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const dirent64*>(names + at);
      if (entry->d_name[0] == '.') visit(entry->d_name);
      at += entry->d_reclen;
    }
  }
  ::close(fd);
}

}  // namespace

SavedFrom SavedFrom::Of(const struct stat& file) {
  SavedFrom from;
  from.inode = static_cast<std::uint64_t>(file.st_ino);
  from.modifiedNs =
      static_cast<std::int64_t>(file.st_mtim.tv_sec) * 1000000000 + file.st_mtim.tv_nsec;
  return from;
}

namespace {

// The name of `kind` for the program named `name` in `folder` (bytes as
// the system spells them).
QByteArray LeftoverName(const QByteArray& folder, const QByteArray& name, SaveLeftover kind,
                        const SavedFrom& from) {
  return folder + "/." + ShortName(name) + kMark + RoleWord(kind) + '.' +
         QByteArray::number(static_cast<qulonglong>(from.inode)) + '.' +
         QByteArray::number(static_cast<qlonglong>(from.modifiedNs));
}

}  // namespace

QByteArray SaveLeftoverName(const QString& target, SaveLeftover kind, const SavedFrom& from) {
  const QFileInfo file(target);
  return LeftoverName(QFile::encodeName(file.absolutePath()), QFile::encodeName(file.fileName()),
                      kind, from);
}

QByteArray SaveLeftoverFile::Sibling(SaveLeftover other) const {
  return LeftoverName(path.left(path.lastIndexOf('/')), forName, other, from);
}

std::optional<SaveLeftoverFile> ParseSaveLeftover(const QByteArray& folder,
                                                  const QByteArray& entry) {
  const qsizetype mark = entry.lastIndexOf(kMark);
  if (!entry.startsWith('.') || mark <= 1) return std::nullopt;
  const QList<QByteArray> parts = entry.mid(mark + qsizetype(sizeof kMark) - 1).split('.');
  if (parts.size() != 3) return std::nullopt;
  const std::optional<SaveLeftover> kind = RoleOf(parts[0]);
  const auto inode = NumberOf<qulonglong>(parts[1]);
  const auto modified = NumberOf<qlonglong>(parts[2]);
  if (!kind || !inode || !modified) return std::nullopt;
  SaveLeftoverFile file;
  file.path = folder + '/' + entry;
  file.forName = entry.mid(1, mark - 1);
  file.kind = *kind;
  file.from.inode = *inode;
  file.from.modifiedNs = *modified;
  return file;
}

std::vector<SaveLeftoverFile> SaveLeftoversOf(const QString& givenPath) {
  const QFileInfo info(Followed(givenPath));
  const QByteArray folder = QFile::encodeName(info.absolutePath());
  const QByteArray file = QFile::encodeName(info.absoluteFilePath());
  const QByteArray name = ShortName(QFile::encodeName(info.fileName()));
  struct stat now {};
  const std::uint64_t inode =
      ::stat(file.constData(), &now) == 0 ? static_cast<std::uint64_t>(now.st_ino) : 0;
  std::vector<SaveLeftoverFile> found;
  ForEachHiddenName(folder, [&](const char* entry) {
    std::optional<SaveLeftoverFile> left = ParseSaveLeftover(folder, entry);
    if (left && (left->forName == name || (inode != 0 && left->from.inode == inode)))
      found.push_back(std::move(*left));
  });
  if (inode != 0) {
    std::optional<SaveLeftoverFile> noted = NotedOn(file, folder);
    struct stat there {};
    // Not one of those found already, through another spelling of the folder.
    auto seen = [&] {
      return std::any_of(found.begin(), found.end(), [&](const SaveLeftoverFile& left) {
        struct stat st {};
        return ::lstat(left.path.constData(), &st) == 0 && st.st_dev == there.st_dev &&
               st.st_ino == there.st_ino;
      });
    };
    if (noted && noted->from.inode == inode && ::lstat(noted->path.constData(), &there) == 0 &&
        there.st_dev == now.st_dev && !seen())
      found.push_back(std::move(*noted));
  }
  std::sort(found.begin(), found.end(),
            [](const SaveLeftoverFile& a, const SaveLeftoverFile& b) { return a.path < b.path; });
  return found;
}

bool RemoveSaveLeftover(const QByteArray& name) {
  const int fd = OpenToLook(name);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    // A symbolic link in its place is no file of a save: the link goes.
    if (errno == ELOOP) return ::unlink(name.constData()) == 0 || errno == ENOENT;
    return false;  // not ours to look at: errno says why
  }
  bool removed = false;
  if (Held(fd)) {
    errno = EBUSY;
  } else if (!NameHolds(fd, name)) {
    errno = EBUSY;  // another save took the name meanwhile
  } else {
    // Removed while this holds its lock: a save that made the file a moment
    // ago and locks it only now finds it gone, and makes its own again.
    removed = ::unlink(name.constData()) == 0 || errno == ENOENT;
  }
  const int err = errno;
  ::close(fd);
  errno = err;
  return removed;
}

int TakeSaveFile(const QByteArray& name) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int fd =
        ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Another save found it the moment it was made, and holds it.
        ::close(fd);
        errno = EBUSY;
        return -1;
      }
      // Taken for a leftover and removed between the make and the lock.
      if (NameHolds(fd, name)) return fd;
      ::close(fd);
      continue;
    }
    if (errno != EEXIST) return -1;
    // What a save that was cut short left.
    if (!RemoveSaveLeftover(name)) return -1;
  }
  errno = EBUSY;
  return -1;
}

void ClearSaveLeftovers(const QString& path) {
  const std::vector<SaveLeftoverFile> left = SaveLeftoversOf(path);
  auto keptBeside = [&](const SaveLeftoverFile& old) {
    struct stat seen {};
    return std::any_of(left.begin(), left.end(), [&](const SaveLeftoverFile& other) {
      return other.kind == SaveLeftover::New && other.forName == old.forName &&
             other.from == old.from && ::lstat(other.path.constData(), &seen) == 0;
    });
  };
  for (const SaveLeftoverFile& file : left) {
    if (file.kind == SaveLeftover::Saving || (file.kind == SaveLeftover::Old && !keptBeside(file)))
      RemoveSaveLeftover(file.path);
  }
}

void ShareLikeProgram(int fd, const struct stat& program) {
  // Best effort: where the user is no member of the program's group, the
  // file keeps the user's own.
  [[maybe_unused]] const int grouped = ::fchown(fd, static_cast<uid_t>(-1), program.st_gid);
  ::fchmod(fd, program.st_mode & 0666);
}

}  // namespace corvelle::platform
