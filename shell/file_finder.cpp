/*
 * Walks folders for files whose names match any of a list of wildcard masks. Execute takes each
 * start folder in turn, and ScanFolder lists that folder, reports its matching files in name order
 * and pushes its subfolders onto a TFFStack. The stack hands folders back in case-insensitive path
 * order, so a folder's whole subtree comes right after it. FirstVisit keys each folder by device
 * and inode so it is scanned once. Callers set ReportTo and SearchFor before Execute, and Stop
 * ends every loop through stopped_.
 */
#include "shell/file_finder.h"

#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <algorithm>

namespace corvelle {
namespace {

// Only ASCII A to Z are lowered; accented letters keep their case.
QChar AsciiFold(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 'A' && u <= 'Z') ? QChar(u + ('a' - 'A')) : c;
}

// Matches name[n..] against mask[m..]; '*' retries by backtracking to the
// last star only, so a long name costs at most name x mask steps.
bool MatchFrom(const QString& name, const QString& mask) {
  // starMask is the mask index of the last '*' (-1 while none is seen); starName is where that
  // star's run of name characters currently ends.
  qsizetype n = 0, m = 0, starMask = -1, starName = 0;
  const auto matchSet = [&](qsizetype& pos, QChar c) -> int {
    // 1 matched, 0 not matched, -1 not a set (a plain '[')
    qsizetype p = pos + 1;
    bool negate = false;
    if (p < mask.size() && mask[p] == '!') {
      negate = true;
      ++p;
    }
    bool found = false;
    bool first = true;
    // The first character after "[" or "[!" is literal even when it is ']', so "[]a]" matches ']'
    // or 'a'.
    while (p < mask.size() && (first || mask[p] != ']')) {
      first = false;
      QChar lo = mask[p];
      QChar hi = lo;
      // A '-' just before ']' is literal, so "[a-]" matches 'a' or '-'.
      if (p + 2 < mask.size() && mask[p + 1] == '-' && mask[p + 2] != ']') {
        hi = mask[p + 2];
        p += 3;
      } else {
        ++p;
      }
      const QChar fc = AsciiFold(c);
      if ((c >= lo && c <= hi) || (fc >= AsciiFold(lo) && fc <= AsciiFold(hi))) found = true;
    }
    // With no closing ']' the set is not a set, and the caller reads '[' as an ordinary character.
    if (p >= mask.size()) return -1;
    pos = p + 1;
    return found != negate ? 1 : 0;
  };
  while (n < name.size()) {
    bool advanced = false;
    if (m < mask.size()) {
      const QChar mc = mask[m];
      if (mc == '*') {
        starMask = m++;
        starName = n;
        continue;
      }
      if (mc == '?') {
        ++m;
        ++n;
        advanced = true;
      } else if (mc == '[') {
        qsizetype pos = m;
        const int r = matchSet(pos, name[n]);
        if (r == 1) {
          m = pos;
          ++n;
          advanced = true;
        } else if (r == -1 && name[n] == '[') {
          ++m;
          ++n;
          advanced = true;
        }
      } else if (AsciiFold(mc) == AsciiFold(name[n])) {
        ++m;
        ++n;
        advanced = true;
      }
    }
    if (advanced) continue;
    // On a mismatch the last star absorbs one more name character and matching restarts after it.
    // For example, "ab.c" against "*.c" retries from name positions 1 and 2 until '.' lines up.
    if (starMask < 0) return false;
    m = starMask + 1;
    n = ++starName;
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

}  // namespace

bool MatchesFileMask(const QString& name, const QString& mask) {
  // The empty pieces that ParseFileMasks appends land here and match nothing.
  if (mask.isEmpty()) return false;
  return MatchFrom(name, mask);
}

QStringList ParseFileMasks(const QString& text) {
  QString masks = text;
  masks.remove(' ');
  if (masks.isEmpty()) masks = "*";
  // For example, "*.nc" becomes {"*.nc", "", ""}.
  masks += ";;";
  return masks.split(';');
}

bool TFFStack::FolderOrder::operator()(const QString& a, const QString& b) const {
  // '/' sorts before every other character, so "x/" and everything below it
  // come before "x y/".
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    const QChar ca = a[i] == '/' ? QChar(0) : a[i].toCaseFolded();
    const QChar cb = b[i] == '/' ? QChar(0) : b[i].toCaseFolded();
    if (ca != cb) return ca < cb;
  }
  // If one name is a folded prefix of the other, the shorter sorts first. The final case-sensitive
  // compare keeps names that differ only in case as separate set entries.
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

void TFFStack::Push(const QString& folder) { folders_.insert(folder); }

QString TFFStack::Pop() {
  if (folders_.empty()) return QString();
  QString first = *folders_.begin();
  folders_.erase(folders_.begin());
  return first;
}

bool TFileFinder::FirstVisit(const QString& dir) {
  struct stat info {};
  // stat follows links, so a link and its target give the same key. A folder that cannot be
  // stat'ed counts as already seen and is skipped.
  if (::stat(QFile::encodeName(dir).constData(), &info) != 0) return false;
  return visited_.insert({info.st_dev, info.st_ino}).second;
}

void TFileFinder::ReportTo(FileFound onFileFound, FolderReached onFolder,
                           std::function<void()> onIdle) {
  onFileFound_ = std::move(onFileFound);
  onFolder_ = std::move(onFolder);
  onIdle_ = std::move(onIdle);
}

void TFileFinder::SearchFor(const QStringList& masks, const QString& folder, bool subfolders) {
  masks_ = masks;
  paths_.Clear();
  paths_.AddPath(folder, subfolders);
}

void TFileFinder::Execute() {
  // visited_ is cleared on entry and on exit, so each run starts fresh.
  stopped_ = false;
  visited_.clear();
  TFFStack stack;
  for (const TFFPathList::Entry& entry : paths_.Entries()) {
    if (stopped_) break;
    QString dir = QDir(entry.folder).absolutePath();
    // The trailing '/' lets ScanFolder and the callbacks append file names directly.
    if (!dir.endsWith('/')) dir += '/';
    if (!FirstVisit(dir)) continue;
    if (onFolder_) onFolder_(*this, dir);
    ScanFolder(dir, entry.subfolders ? &stack : nullptr);
    while (entry.subfolders && !stopped_) {
      // Idle runs before each pop, so a Stop raised by the caller's events ends the walk before
      // the next folder.
      Idle();
      if (stack.Empty()) break;
      dir = stack.Pop();
      if (!FirstVisit(dir)) continue;
      if (onFolder_) onFolder_(*this, dir);
      ScanFolder(dir, &stack);
    }
  }
  // After a run Stopped() reads true again.
  stopped_ = true;
  visited_.clear();
}

void TFileFinder::ScanFolder(const QString& dir, TFFStack* stack) {
  QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot;
  // Subfolders are listed only when a stack is given to receive them.
  if (stack) filters |= QDir::Dirs;
  QDirIterator it(dir, filters);
  // Names in the order a listing shows them, not the order the disk keeps.
  QList<QFileInfo> files;
  while (!stopped_ && it.hasNext()) {
    it.next();
    Idle();
    const QFileInfo info = it.fileInfo();
    if (info.isDir()) {
      if (stack) stack->Push(dir + info.fileName() + '/');
      continue;
    }
    files.append(info);
  }
  std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
    // Ties in case-insensitive order fall back to case-sensitive order, so names differing only in
    // case always sort the same way.
    const int c = a.fileName().compare(b.fileName(), Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a.fileName() < b.fileName();
  });
  for (const QFileInfo& info : files) {
    if (stopped_) break;
    const QString name = info.fileName();
    const bool match = std::any_of(masks_.begin(), masks_.end(), [&](const QString& mask) {
      return MatchesFileMask(name, mask);
    });
    if (match && onFileFound_) onFileFound_(*this, name, dir, info);
    Idle();
  }
}

}  // namespace corvelle
