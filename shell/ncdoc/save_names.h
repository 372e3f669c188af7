#pragma once
// The file names of saving: the default extension a dialog filter gives, the
// name Save As completes from the chosen filter, and the backup copy's name.
#include <QString>

namespace corvelle {

// The extension (with its dot) of the first pattern of the index-th pair of a
// "description|patterns|..." filter (1-based; 0 counts as 1, beyond the last
// pair the last); empty for ".*" and for a pattern without a dot.
QString DefaultExtensionOfFilter(const QString& filter, int index);

// The name Save As writes: a file part without a dot gets the filter's
// default extension; a name ending in "." then loses that dot.
QString CompleteSaveName(const QString& name, const QString& filter, int index);

// The backup copy of `path`: its extension replaced by ".bak" (appended when
// there is none); empty when `path` itself ends in ".bak" in any letter case.
QString BackupPathFor(const QString& path);

// The file name part (after the last folder separator).
QString FileNamePart(const QString& path);
// The extension of a path without its dot ("" when the name has none).
QString ExtensionOf(const QString& path);

}  // namespace corvelle
