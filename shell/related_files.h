#pragma once
// Related files: the files whose names are a program's name with another
// extension, in the program's folder or in one set folder (with its
// subfolders when asked). What is found, and which of them the desktop may
// open; no window here.
#include <QString>
#include <QStringList>

namespace corvelle {

// The bits of the related-files option ("RFOptions").
inline constexpr int kRelatedAnyExtension = 0x01;  // the extension list is ignored
inline constexpr int kRelatedSameFolder = 0x02;    // the program's folder, not "RFDirectory"
inline constexpr int kRelatedSubfolders = 0x04;    // every subfolder too
inline constexpr int kRelatedReadOnly = 0x08;      // related windows are read-only
inline constexpr int kRelatedShowMenu = 0x10;      // the File menu shows the two commands
inline constexpr int kRelatedUseDesktop = 0x20;    // the desktop's application opens them
// Open Related opens at most this many files.
inline constexpr int kMaxRelatedFiles = 10;

struct RelatedFileSettings {
  QString extensions;  // without dots, separated by ";"
  QString folder;      // the folder searched when not the program's own
  int options = 0;
};

// The extension patterns: "*" for any extension, else the list with its outer
// blanks removed, split at ";" (inner blanks kept; an empty part between two
// ";" is a pattern too; nothing after the last ";" adds none).
QStringList RelatedPatterns(const RelatedFileSettings& settings);

// Every related file of the program `documentPath`, in search order: per
// pattern the matches of the folder, then per pattern those of the subfolders
// at any depth (folders whose names begin with "." are skipped). Names compare
// without regard to letter case; the program itself is never listed and no
// file is listed twice. Empty for an untitled program searched in its own
// folder, an empty pattern list, or an empty folder setting.
QStringList FindRelatedFiles(const QString& documentPath, bool untitled,
                             const RelatedFileSettings& settings);

// True when `path` may go to the desktop's default application: its extension
// is one of the listed ones (never with "any extension"), and it is neither
// executable nor a program or script by its name or content.
bool MayOpenWithDesktop(const QString& path, const RelatedFileSettings& settings);

// True when the desktop entry `application` is this program, so the file
// opens in a window here.
bool IsThisProgram(const QString& application);

}  // namespace corvelle
