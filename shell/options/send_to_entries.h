#pragma once
// The Send To entries: their stored comma form, and how an entry's command
// becomes a program and its arguments. A command is split into arguments
// the way a shell would split it, but no shell ever runs it: the document's
// path takes the place of "&fn" as one whole argument, so no file name can
// add arguments or run anything.
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

namespace corvelle::options {

// Stands for the document's path in a command.
inline constexpr char kFileNameMarker[] = "&fn";

struct SendToEntry {
  std::string menuText, command, tip, flag;
  bool operator==(const SendToEntry&) const = default;
};

// Joins parts in comma form: a part holding a blank, a control character, a
// comma or a double quote goes in double quotes (inner quotes doubled); an
// empty part is written as nothing, and a text of one empty part as "".
std::string JoinCommaText(const std::vector<std::string>& parts);
// The stored text of an entry and back (missing parts read as empty).
std::string JoinSendToEntry(const SendToEntry& entry);
SendToEntry ParseSendToEntry(std::string_view text);

// "Do not start multiple copies": "T", or any flag of two or more characters.
bool SingleCopyFlagOn(std::string_view flag);
// A command that names a folder (it ends in a path separator) copies the
// document there instead of starting a program.
bool IsFolderCommand(const QString& command);

struct SendToLaunch {
  QString program;
  QStringList arguments;
  bool empty() const { return program.isEmpty(); }
};
// The program and arguments of `command`. The first "&fn" after the program
// word becomes
// `documentPath` (one argument, or part of the argument it stands in); with
// an empty path it is removed, and an argument that was only "&fn" goes.
SendToLaunch SendToLaunchOf(const QString& command, const QString& documentPath);
// The program a command starts, for the single-copy test ("" for none).
QString SendToProgram(const QString& command);

}  // namespace corvelle::options
