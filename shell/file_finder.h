#pragma once
// The folder walk of Search for Files: files below start folders whose names
// match one of a list of masks, reported one by one while the caller's window
// stays alive (OnIdle runs between entries).
#include <sys/types.h>

#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <set>
#include <utility>

namespace corvelle {

// True when `name` matches `mask` as a whole: '*' any run of characters, '?'
// one character, "[...]" one character of a set with ranges, "[!...]" one
// character not in it; the letters a to z match either case. An empty mask
// matches nothing.
bool MatchesFileMask(const QString& name, const QString& mask);

// The masks of a mask text: every blank removed, an empty text meaning "*",
// cut at each ';' (empty pieces included; they match nothing).
QStringList ParseFileMasks(const QString& text);

// Folders still to visit. The one that sorts first comes out first; letter
// case is ignored for the order, so a folder's subfolders come right behind
// it, but two folders whose names differ only in case are both kept.
class TFFStack {
 public:
  void Push(const QString& folder);
  bool Empty() const { return folders_.empty(); }
  QString Pop();

 private:
  struct FolderOrder {
    bool operator()(const QString& a, const QString& b) const;
  };
  std::set<QString, FolderOrder> folders_;
};

// Start folders, each with its include-subfolders flag.
class TFFPathList {
 public:
  struct Entry {
    QString folder;
    bool subfolders = false;
  };
  void AddPath(const QString& folder, bool includeSubfolders) {
    entries_.append({folder, includeSubfolders});
  }
  void Clear() { entries_.clear(); }
  const QList<Entry>& Entries() const { return entries_; }

 private:
  QList<Entry> entries_;
};

class TFileFinder {
 public:
  // A matching file: its name, its folder (ending in '/') and its entry.
  using FileFound = std::function<void(TFileFinder& finder, const QString& name,
                                       const QString& folder, const QFileInfo& record)>;
  // A folder (ending in '/') just before its files are examined.
  using FolderReached = std::function<void(TFileFinder& finder, const QString& folder)>;

  // Who hears of the search: each matching file, each folder entered, and
  // the pause between entries in which the caller's events (Stop) are handled.
  void ReportTo(FileFound onFileFound, FolderReached onFolder = {},
                std::function<void()> onIdle = {});
  // What the next search looks for: files whose names match one of `masks`
  // in `folder`, and in its subfolders when `subfolders`.
  void SearchFor(const QStringList& masks, const QString& folder, bool subfolders);
  // Ends a running search at the next entry.
  void Stop() { stopped_ = true; }
  // False only while a search runs and no stop has been asked for.
  bool Stopped() const { return stopped_; }

  // Searches every start folder; returns when done or stopped. A folder
  // reached a second time (through a link that leads back, or two links to
  // one folder) is not searched again.
  void Execute();
  // Reports the matching files of `dir`; with `stack`, its subfolders are
  // pushed in the same pass.
  void ScanFolder(const QString& dir, TFFStack* stack);

 private:
  bool FirstVisit(const QString& dir);
  void Idle() {
    if (onIdle_) onIdle_();
  }
  FileFound onFileFound_;
  FolderReached onFolder_;
  std::function<void()> onIdle_;
  TFFPathList paths_;
  QStringList masks_;
  bool stopped_ = true;
  std::set<std::pair<dev_t, ino_t>> visited_;
};

}  // namespace corvelle
