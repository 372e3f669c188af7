#pragma once
// The Send To entries: their stored comma form, and how an entry's command
// becomes a program and its arguments. A command is split into arguments
// the way a shell would split it, but no shell ever runs it: the document's
// path takes the place of "&fn" as one whole argument, so no file name can
// add arguments or run anything.
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/comma_text.h"

namespace corvelle::options {

// Stands for the document's path in a command.
inline constexpr char kFileNameMarker[] = "&fn";

struct SendToEntry {
  std::string menuText, command, tip, flag;
  bool operator==(const SendToEntry&) const = default;
};

using platform::JoinCommaText;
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

// Starts `program` with `arguments` on its own, without a shell, in the
// current folder, not waited for. False with *error (the system's reason)
// when it could not be started.
bool StartProgram(const QString& program, const QStringList& arguments, QString* error);
// Tests put a starter of their own in place of the real one (empty: the
// real one again).
using ProgramStarter = std::function<bool(const QString&, const QStringList&, QString*)>;
void SetProgramStarter(ProgramStarter starter);

// The single-copy test: some process runs `program` (its executable, or a
// module it has mapped, is that file; letter case ignored). A name without a
// folder is looked up in the search path. Processes that cannot be read
// simply do not match.
bool ProgramIsRunning(const QString& program);
// The process maps the file at `path`.
bool ProcessHasModule(qint64 pid, const QString& path);

}  // namespace corvelle::options
