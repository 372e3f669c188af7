/*
 * Converts Send To entries to and from their stored comma text and turns an entry's command into a
 * program and argument list, with the document path in place of the marker. The program is started
 * detached, or through a starter that SetProgramStarter has installed. The single-copy test scans
 * /proc: a process matches when its executable link, or one of its mapped files, is the program's
 * resolved path.
 */
#include "shell/options/send_to_entries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "shell/settings/value_lists.h"

namespace corvelle::options {
std::string JoinSendToEntry(const SendToEntry& e) {
  return JoinCommaText({e.menuText, e.command, e.tip, e.flag});
}

SendToEntry ParseSendToEntry(std::string_view text) {
  const std::vector<std::string> parts = settings::SplitEntryText(text);
  SendToEntry e;
  std::string* fields[] = {&e.menuText, &e.command, &e.tip, &e.flag};
  // Fields fill in order: parts past the fourth are dropped and missing ones stay empty, so
  // "Menu,cmd" gives an empty tip and flag.
  for (size_t i = 0; i < 4 && i < parts.size(); ++i) *fields[i] = parts[i];
  return e;
}

bool SingleCopyFlagOn(std::string_view flag) { return flag == "T" || flag.size() > 1; }

bool IsFolderCommand(const QString& command) {
  return command.endsWith('/') || command.endsWith('\\');
}

SendToLaunch SendToLaunchOf(const QString& command, const QString& documentPath) {
  QStringList words = QProcess::splitCommand(command);
  const QLatin1String marker(kFileNameMarker);
  // The program word itself is never replaced: a document is not a program.
  for (qsizetype i = 1; i < words.size(); ++i) {
    const qsizetype at = words[i].indexOf(marker);
    if (at < 0) continue;
    // A word that is exactly the marker is removed when the path is empty, so no empty argument is
    // passed; in a longer word such as --file=&fn only the marker goes, leaving --file=.
    if (documentPath.isEmpty() && words[i].size() == marker.size()) {
      words.removeAt(i);
    } else {
      words[i].replace(at, marker.size(), documentPath);
    }
    // Only the first marker is handled; any later ones stay as typed.
    break;
  }
  SendToLaunch launch;
  if (words.isEmpty()) return launch;
  launch.program = words.takeFirst();
  launch.arguments = words;
  return launch;
}

QString SendToProgram(const QString& command) {
  const QStringList words = QProcess::splitCommand(command);
  return words.isEmpty() ? QString() : words.first();
}

namespace {
ProgramStarter& InstalledStarter() {
  static ProgramStarter starter;
  return starter;
}
}  // namespace

void SetProgramStarter(ProgramStarter starter) { InstalledStarter() = std::move(starter); }

bool StartProgram(const QString& program, const QStringList& arguments, QString* error) {
  if (InstalledStarter()) return InstalledStarter()(program, arguments, error);
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setStandardInputFile(QProcess::nullDevice());
  qint64 pid = 0;
  if (process.startDetached(&pid)) return true;
  if (error) *error = process.errorString();
  return false;
}

bool ProcessHasModule(qint64 pid, const QString& path) {
  QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
  if (!maps.open(QIODevice::ReadOnly)) return false;
  while (!maps.atEnd()) {
    // Each maps line ends with the mapped file's path, which starts at the line's first '/'.
    // Anonymous mappings such as [heap] have no slash and never match.
    const QString line = QString::fromLocal8Bit(maps.readLine()).trimmed();
    // address perms offset dev inode path
    const qsizetype slash = line.indexOf('/');
    if (slash > 0 && line.mid(slash).compare(path, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

bool ProgramIsRunning(const QString& program) {
  if (program.isEmpty()) return false;
  QString found = program.contains('/') ? program : QStandardPaths::findExecutable(program);
  if (found.isEmpty()) return false;
  // Resolving links lets the path be compared with /proc/<pid>/exe, which points at the resolved
  // file. A file that does not exist gives an empty path and false.
  const QString path = QFileInfo(found).canonicalFilePath();
  if (path.isEmpty()) return false;
  const QStringList pids =
      QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& name : pids) {
    bool number = false;
    const qint64 pid = name.toLongLong(&number);
    if (!number) continue;
    // A link that cannot be read gives an empty target, so the test falls through to the maps
    // file, which returns false when it cannot be opened.
    const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    if (!exe.isEmpty() && exe.compare(path, Qt::CaseInsensitive) == 0) return true;
    if (ProcessHasModule(pid, path)) return true;
  }
  return false;
}

}  // namespace corvelle::options
