/*
 * Finds files that share a document's base name but have other extensions, and decides which of
 * them the desktop may open. FindRelatedFiles builds the patterns, picks the folder, lists each
 * folder's files once, and keeps names that begin with the base name plus '.' and whose rest
 * matches a pattern. Subfolders are walked recursively, guarded by canonical paths, and a shared
 * seen set stops any path from being listed twice. MayOpenWithDesktop accepts only literally
 * listed extensions that fail the program checks. IsThisProgram compares upper-cased name
 * prefixes.
 */
#include "shell/related_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>
#include <vector>

namespace corvelle {
namespace {

// Windows-style wildcard match without regard to case: "*" any run, "?" one
// character, everything else literal (so "[" in a name is only a bracket).
bool WildcardMatch(QStringView pattern, QStringView name) {
  // `star` holds the last '*' seen and `mark` the name position it matched from; on a mismatch the
  // star takes one more character. For "*c" against "abc", the star first takes "", then "a", then
  // "ab", and then 'c' matches.
  qsizetype p = 0, n = 0, star = -1, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() &&
        (pattern[p] == '?' ||
         (pattern[p] != '*' && pattern[p].toCaseFolded() == name[n].toCaseFolded()))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star >= 0) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// A folder with the names of its normal files, read once however many
// patterns are matched against them.
struct FolderListing {
  QDir dir;
  QStringList names;
};

FolderListing ListFiles(const QString& folder) {
  QDir dir(folder);
  // Hidden files are left out, since QDir::Hidden is not requested here.
  QStringList names = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
  return {std::move(dir), std::move(names)};
}

// The normal files of `listing` named `base` (taken literally) followed by
// something that matches `pattern`, by name.
void CollectMatchingFiles(const FolderListing& listing, const QString& base, const QString& pattern,
                          const QString& ownName, QStringList& list, QSet<QString>& seen) {
  for (const QString& name : listing.names) {
    // The base must match as a literal prefix, ignoring case. For the document "PART1.NC" the base
    // is "PART1.", so "part1.tap" leaves "tap" to be matched against the pattern.
    if (!name.startsWith(base, Qt::CaseInsensitive) ||
        !WildcardMatch(pattern, QStringView(name).mid(base.size())))
      continue;
    // Only the name is compared, so a file with the document's own name is skipped in subfolders
    // too.
    if (name.compare(ownName, Qt::CaseInsensitive) == 0) continue;
    const QString path = listing.dir.filePath(name);
    // A file matched by several patterns, for example "*" and "tap", is kept once, at its first
    // match.
    if (seen.contains(path)) continue;
    seen.insert(path);
    list << path;
  }
}

// Every subfolder of `folder` at any depth, parents before children; a
// folder reached twice (a link back up the tree) is walked once.
void ListSubfolders(const QString& folder, QStringList& out, QSet<QString>& visited) {
  const QStringList names =
      QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
  for (const QString& name : names) {
    if (name.startsWith('.')) continue;
    const QString path = QDir(folder).filePath(name);
    // A path whose canonical form is empty, such as a dangling link, is skipped; visits are keyed
    // by canonical path.
    const QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty() || visited.contains(real)) continue;
    visited.insert(real);
    out << path;
    ListSubfolders(path, out, visited);
  }
}

const char* const kProgramExtensions[] = {
    "sh",      "bash",     "csh", "ksh", "zsh", "fish", "py",  "pyw", "pl",      "rb",  "php",
    "js",      "jar",      "exe", "com", "bat", "cmd",  "msi", "ps1", "vbs",     "wsf", "scr",
    "desktop", "appimage", "run", "bin", "so",  "elf",  "lnk", "url", "command", "tcl", "lua"};

bool IsProgramOrScript(const QFileInfo& file) {
  if (file.isExecutable()) return true;
  const QString extension = file.suffix().toLower();
  for (const char* program : kProgramExtensions)
    if (extension == QLatin1String(program)) return true;
  // The MIME type is judged by name and content, and inherits() also catches subtypes of each
  // listed kind.
  const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
  for (const char* kind :
       {"application/x-executable", "application/x-sharedlib", "application/x-pie-executable",
        "application/x-shellscript", "application/x-desktop", "application/x-ms-dos-executable",
        "application/x-msdownload", "application/vnd.microsoft.portable-executable",
        "application/x-perl", "application/x-ruby", "text/x-python", "text/x-python3",
        "application/javascript", "application/x-java-archive", "application/x-msi"}) {
    if (type.inherits(QLatin1String(kind))) return true;
  }
  return false;
}

}  // namespace

QStringList RelatedPatterns(const RelatedFileSettings& settings) {
  if (settings.options & kRelatedAnyExtension) return {"*"};
  const QString list = settings.extensions.trimmed();
  if (list.isEmpty()) return {};
  QStringList patterns = list.split(';');
  // Only a single empty part at the end is dropped; empty parts between two ';' remain as
  // patterns.
  if (patterns.last().isEmpty()) patterns.removeLast();
  return patterns;
}

QStringList FindRelatedFiles(const QString& documentPath, bool untitled,
                             const RelatedFileSettings& settings) {
  const QStringList patterns = RelatedPatterns(settings);
  if (patterns.isEmpty()) return {};
  QString folder;
  if (settings.options & kRelatedSameFolder) {
    if (untitled) return {};
    folder = QFileInfo(documentPath).absolutePath();
  } else {
    // No folder set searches nowhere (not the root of the disk).
    folder = settings.folder.trimmed();
    if (folder.isEmpty()) return {};
  }
  const QFileInfo document(documentPath);
  const QString ownName = document.fileName();
  const QString base = document.completeBaseName() + '.';

  QStringList found;
  QSet<QString> seen;
  const FolderListing top = ListFiles(folder);
  for (const QString& pattern : patterns)
    CollectMatchingFiles(top, base, pattern, ownName, found, seen);
  if (settings.options & kRelatedSubfolders) {
    QStringList subfolders;
    // The root is marked as visited first, so a link back to it is not walked.
    QSet<QString> visited{QFileInfo(folder).canonicalFilePath()};
    ListSubfolders(folder, subfolders, visited);
    // Every subfolder is read once, up front, and then matched pattern by pattern, giving the
    // pattern-major order of the results.
    std::vector<FolderListing> listings;
    listings.reserve(subfolders.size());
    for (const QString& sub : subfolders) listings.push_back(ListFiles(sub));
    for (const QString& pattern : patterns)
      for (const FolderListing& listing : listings)
        CollectMatchingFiles(listing, base, pattern, ownName, found, seen);
  }
  return found;
}

bool MayOpenWithDesktop(const QString& path, const RelatedFileSettings& settings) {
  if (settings.options & kRelatedAnyExtension) return false;
  const QFileInfo file(path);
  const QString extension = file.suffix();
  bool listed = false;
  for (const QString& pattern : RelatedPatterns(settings)) {
    // Only patterns without wildcards count, compared to the suffix after the last dot regardless
    // of case.
    if (!pattern.contains('*') && !pattern.contains('?') &&
        pattern.compare(extension, Qt::CaseInsensitive) == 0)
      listed = true;
  }
  return listed && !IsProgramOrScript(file);
}

bool IsThisProgram(const QString& application) {
  const QString name = application.toUpper();
  const QString own = QCoreApplication::instance()
                          ? QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUpper()
                          : QString();
  // Besides the fixed prefixes, the running executable's own file name also matches as a
  // case-insensitive prefix.
  return name.startsWith("CORVELLE") || name.startsWith("DRAVON") ||
         (!own.isEmpty() && name.startsWith(own));
}

}  // namespace corvelle
