/*
 * Formats a found file's size, extension and date for the list of found files, and tests whether a
 * file holds a byte string. The test reads the file in 4 MiB pieces and carries the last
 * needle-length-minus-one bytes of each piece into the next, so memory stays bounded and a hit
 * that straddles two pieces is still seen.
 */
#include "shell/found_file_fields.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <string>

#include "editing/engines/folded_search.h"

namespace corvelle {
namespace {

// 4 << 20 = 4,194,304 bytes read per piece.
constexpr qint64 kPieceBytes = qint64{4} << 20;

}  // namespace

QString FormatFileSize(qint64 size) {
  // A size wider than the field is not cut: 1234 becomes six blanks and "1234", while an 11-digit
  // size stays 11 characters.
  return QString::number(size).rightJustified(kSizeFieldWidth, ' ');
}

QString FileTypeColumn(const QString& name) {
  const qsizetype dot = name.lastIndexOf('.');
  // The last dot counts: "a.tar.nc" gives "NC", and a name ending in a dot gives an empty type.
  return dot < 0 ? QString() : name.mid(dot + 1).toUpper();
}

QString FormatFileDate(const QDateTime& lastWrite) {
  if (!lastWrite.isValid()) return QString();
  const QDateTime local = lastWrite.toLocalTime();
  // Computed once per run, so a later change of the system locale is not picked up.
  static const QLocale locale = QLocale::system();
  static const QString dateFormat = locale.dateFormat(QLocale::ShortFormat);
  // The long form without the zone name.
  static const QString timeFormat = [] {
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1String(" t")).remove(QLatin1String("t "));
    return format.trimmed();
  }();
  QString text = locale.toString(local.date(), dateFormat);
  // A time of exactly 00:00:00 leaves the date alone.
  if (local.time() != QTime(0, 0)) text += ' ' + locale.toString(local.time(), timeFormat);
  return text;
}

TextInFile FileContainsText(const QString& path, std::string_view needle, bool ignoreCase,
                            const std::function<void()>& idle) {
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return TextInFile::CannotRead;
  // An empty needle matches without reading.
  if (needle.empty()) return TextInFile::Found;
  // Each piece is searched with the tail of the one before, so a hit across
  // two pieces is found.
  const std::size_t keep = needle.size() - 1;
  std::string buffer;
  for (;;) {
    const std::size_t carried = buffer.size();
    buffer.resize(carried + static_cast<std::size_t>(kPieceBytes));
    const qint64 got = file.read(buffer.data() + carried, kPieceBytes);
    if (got < 0) return TextInFile::CannotRead;
    buffer.resize(carried + static_cast<std::size_t>(got));
    const std::string_view hay(buffer);
    // For "G01", keep is 2. If a piece ends "…G0", that "G0" is searched again in front of the
    // next piece, which starts "1…".
    const std::size_t hit = ignoreCase ? FoldedScanner(hay, needle).Next(0) : hay.find(needle);
    if (hit != std::string_view::npos) return TextInFile::Found;
    // Only after the carried tail was searched once more is end of file reported as not found.
    if (got == 0) return TextInFile::NotFound;
    if (buffer.size() > keep) buffer.erase(0, buffer.size() - keep);
    if (idle) idle();
  }
}

}  // namespace corvelle
