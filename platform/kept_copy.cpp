#include "platform/kept_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/save_leftovers.h"

namespace corvelle::platform {
namespace {

// The bytes compared at a time, in buffers on the stack: judging a copy
// takes no memory, however big the program.
constexpr size_t kChunk = size_t{64} << 10;

// A file open to be read, closed at the end.
class OpenFile {
 public:
  explicit OpenFile(const QByteArray& name)
      : fd_(::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)) {
    if (fd_ >= 0 && (::fstat(fd_, &st_) != 0 || !S_ISREG(st_.st_mode))) Close();
  }
  ~OpenFile() { Close(); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  bool Open() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  off_t Size() const { return st_.st_size; }
  const struct stat& Stat() const { return st_; }

 private:
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_;
  struct stat st_ {};
};

// Reads `n` bytes at `at`; false when the file gives fewer.
bool ReadAt(int fd, char* into, size_t n, off_t at) {
  while (n > 0) {
    const ssize_t got = ::pread(fd, into, n, at);
    if (got <= 0) return false;
    into += got;
    n -= static_cast<size_t>(got);
    at += got;
  }
  return true;
}

// How many of the first `limit` bytes of `a` and `b` agree from the start.
off_t CommonStart(int a, int b, off_t limit) {
  std::array<char, kChunk> ba, bb;
  for (off_t at = 0; at < limit;) {
    const size_t n = static_cast<size_t>(std::min<off_t>(limit - at, off_t(kChunk)));
    if (!ReadAt(a, ba.data(), n, at) || !ReadAt(b, bb.data(), n, at)) return at;
    const auto differ = std::mismatch(ba.begin(), ba.begin() + n, bb.begin());
    if (differ.first != ba.begin() + n) return at + (differ.first - ba.begin());
    at += static_cast<off_t>(n);
  }
  return limit;
}

// One past the last of the first `n` bytes where `a` and `b` differ (0 when
// they agree, `n` when they cannot be read).
off_t DifferenceEnd(int a, int b, off_t n) {
  std::array<char, kChunk> ba, bb;
  for (off_t end = n; end > 0;) {
    const off_t at = std::max<off_t>(0, end - off_t(kChunk));
    const size_t size = static_cast<size_t>(end - at);
    if (!ReadAt(a, ba.data(), size, at) || !ReadAt(b, bb.data(), size, at)) return n;
    const auto differ = std::mismatch(ba.rbegin() + static_cast<long>(kChunk - size), ba.rend(),
                                      bb.rbegin() + static_cast<long>(kChunk - size));
    if (differ.first != ba.rend()) return at + (ba.rend() - differ.first);
    end = at;
  }
  return 0;
}

// Whether a save in place from `older` to `newer`, cut short, leaves
// `file`: the save writes the new text over the old from the start, then
// cuts the file to the new text's length. Cut anywhere, the file holds the
// new text's start and then the old text from there on; past the old
// text's end, the new text's start alone.
bool CutShortWriteOf(const OpenFile& file, const OpenFile& newer, const OpenFile& older) {
  if (file.Size() > older.Size())
    return file.Size() <= newer.Size() &&
           CommonStart(file.Fd(), newer.Fd(), file.Size()) == file.Size();
  if (file.Size() < older.Size()) return false;
  const off_t written = CommonStart(file.Fd(), newer.Fd(), std::min(file.Size(), newer.Size()));
  return DifferenceEnd(file.Fd(), older.Fd(), file.Size()) <= written;
}

bool SameBytes(const OpenFile& a, const OpenFile& b) {
  return a.Size() == b.Size() && CommonStart(a.Fd(), b.Fd(), a.Size()) == a.Size();
}

std::int64_t ModifiedNs(const struct stat& st) {
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

}  // namespace

std::vector<KeptCopy> KeptCopiesOf(const QString& givenPath) {
  const QFileInfo given(givenPath);
  const QString path = given.isSymLink() ? given.symLinkTarget() : givenPath;
  const std::vector<SaveLeftoverFile> left = SaveLeftoversOf(path);
  const OpenFile file(QFile::encodeName(path));
  std::vector<KeptCopy> copies;
  std::vector<std::int64_t> times;
  for (const SaveLeftoverFile& copy : left) {
    if (copy.kind != SaveLeftover::New) continue;
    const OpenFile kept(copy.path);
    if (!kept.Open()) continue;
    KeptCopy found;
    found.path = QFile::decodeName(copy.path);
    found.forName = QFile::decodeName(copy.forName);
    found.file = path;
    const QByteArray oldName = copy.Sibling(SaveLeftover::Old);
    const OpenFile old(oldName);
    if (old.Open()) found.oldPath = QFile::decodeName(oldName);
    if (!file.Open() || static_cast<std::uint64_t>(file.Stat().st_ino) != copy.from.inode) {
      found.age = KeptCopyAge::Older;  // another file has the name since
    } else if (SameBytes(file, kept)) {
      RemoveKeptCopy(found);  // the save had finished
      continue;
    } else if (old.Open()) {
      found.age = CutShortWriteOf(file, kept, old) ? KeptCopyAge::CutShort : KeptCopyAge::Older;
    } else {
      // Replaced by the save's new file, the file was never touched by it.
      found.age =
          SavedFrom::Of(file.Stat()) == copy.from ? KeptCopyAge::CutShort : KeptCopyAge::Older;
    }
    copies.push_back(found);
    times.push_back(ModifiedNs(kept.Stat()));
  }
  // The likeliest last save first: one the file is as it left, then the newest.
  std::vector<size_t> order(copies.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (copies[a].age != copies[b].age) return copies[a].age == KeptCopyAge::CutShort;
    return times[a] > times[b];
  });
  std::vector<KeptCopy> sorted;
  for (const size_t i : order) sorted.push_back(copies[i]);
  return sorted;
}

bool RemoveKeptCopy(const KeptCopy& copy) {
  const QByteArray kept = QFile::encodeName(copy.path);
  // The note on the file goes with the copy it names.
  if (!copy.file.isEmpty()) {
    const QByteArray file = QFile::encodeName(copy.file);
    char note[PATH_MAX];
    const ssize_t n = ::getxattr(file.constData(), kKeptCopyNote, note, sizeof note);
    if (n > 0 && QByteArray(note, static_cast<qsizetype>(n)) == kept)
      ::removexattr(file.constData(), kKeptCopyNote);
  }
  const bool newGone = RemoveSaveLeftover(kept);
  const bool oldGone =
      copy.oldPath.isEmpty() || RemoveSaveLeftover(QFile::encodeName(copy.oldPath));
  return newGone && oldGone;
}

}  // namespace corvelle::platform
