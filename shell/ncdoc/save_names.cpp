/*
 * Derives file names for saving from a path and a "description|patterns|..." filter: the default
 * extension of a chosen pair, the completed Save As name, and the backup name. Paths are split at
 * '/' only.
 */
#include "shell/ncdoc/save_names.h"

#include <QStringList>
#include <algorithm>

namespace corvelle {

QString DefaultExtensionOfFilter(const QString& filter, int index) {
  const QStringList fields = filter.split('|');
  // An odd trailing field is dropped by the integer division.
  const int pairs = static_cast<int>(fields.size() / 2);
  if (pairs == 0) return {};
  // "NC|*.nc;*.txt|All|*.*": index 1 takes "*.nc" and gives ".nc"; index 2 takes "*.*" and gives
  // empty.
  const int pair = std::clamp(index, 1, pairs);
  const QString pattern = fields[2 * pair - 1].section(';', 0, 0);
  const auto dot = pattern.lastIndexOf('.');
  const QString extension = dot < 0 ? QString() : pattern.mid(dot);
  return extension == ".*" ? QString() : extension;
}

// Without '/', lastIndexOf gives -1 and the whole path is returned.
QString FileNamePart(const QString& path) { return path.mid(path.lastIndexOf('/') + 1); }

QString ExtensionOf(const QString& path) {
  const QString name = FileNamePart(path);
  const auto dot = name.lastIndexOf('.');
  return dot < 0 ? QString() : name.mid(dot + 1);
}

QString CompleteSaveName(const QString& name, const QString& filter, int index) {
  QString result = name;
  if (!FileNamePart(result).contains('.')) result += DefaultExtensionOfFilter(filter, index);
  // "part." contains a dot, so it gets no extension and then becomes "part"; "part" with ".nc"
  // becomes "part.nc".
  if (result.endsWith('.')) result.chop(1);
  return result;
}

QString BackupPathFor(const QString& path) {
  if (path.endsWith(".bak", Qt::CaseInsensitive)) return {};
  const QString name = FileNamePart(path);
  const auto dot = name.lastIndexOf('.');
  // The dot is searched in the name only: "/w.d/a" gives "/w.d/a.bak", "/w/a.nc" gives "/w/a.bak".
  const QString stem = dot < 0 ? path : path.left(path.size() - name.size() + dot);
  return stem + ".bak";
}

}  // namespace corvelle
