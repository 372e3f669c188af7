#pragma once
// What Search for Files shows of a file it found, and its test of the text a
// file must hold.
#include <QDateTime>
#include <QString>
#include <functional>
#include <string_view>

namespace corvelle {

// The columns of the list of found files.
enum FoundFileColumn { kColumnName = 0, kColumnFolder, kColumnType, kColumnDate, kColumnSize };

// The size right-aligned in at least kSizeFieldWidth characters (blanks in
// front); the full 64-bit size.
inline constexpr int kSizeFieldWidth = 10;
QString FormatFileSize(qint64 size);
// The extension in upper case without its dot; empty without one.
QString FileTypeColumn(const QString& name);
// Local date in the short form and the time in the long form (left out at
// midnight exactly); empty for an invalid time.
QString FormatFileDate(const QDateTime& lastWrite);

enum class TextInFile { Found, NotFound, CannotRead };

// Whether the file holds `needle` (8-bit text), read in pieces so that any
// size of file costs little memory; `ignoreCase` folds both the file's and
// the needle's letters (Windows-1252, accented letters included) the same
// way. NUL bytes are data like any other: they neither end the text nor match
// a typed character. `idle` runs between pieces.
TextInFile FileContainsText(const QString& path, std::string_view needle, bool ignoreCase,
                            const std::function<void()>& idle = {});

}  // namespace corvelle
