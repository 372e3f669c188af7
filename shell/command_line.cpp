/*
 * Keeps the program's arguments in one process-wide list and answers questions about it: which
 * switches are present, which arguments name files, and which modes the switches select. It also
 * packs file arguments into a comma-separated byte text and unpacks that text again, and checks
 * for switch combinations that cannot go together. The overloads without an argument list see an
 * empty list until SetProgramArguments runs.
 */
#include "shell/command_line.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace corvelle {
namespace {

// A function-local static, so the list exists from its first use.
QStringList& Arguments() {
  static QStringList arguments;
  return arguments;
}

}  // namespace

void SetProgramArguments(const QStringList& arguments) { Arguments() = arguments; }
const QStringList& ProgramArguments() { return Arguments(); }

// Any argument that starts with '-' is a switch, so a file name beginning with '-' is taken for a
// switch as well.
bool IsSwitchArgument(const QString& argument) { return argument.startsWith('-'); }

bool HasCommandLineSwitch(const QStringList& arguments, const QString& switchText) {
  if (switchText.isEmpty()) return false;
  for (const QString& a : arguments) {
    // The whole argument must match, ignoring case: "-V" matches "-v", but "-vc" does not.
    if (a.compare(switchText, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

bool HasCommandLineSwitch(const QString& switchText) {
  return HasCommandLineSwitch(Arguments(), switchText);
}

void CommandLineFileArgs(const QStringList& arguments, QStringList& list) {
  for (const QString& a : arguments) {
    if (!a.isEmpty() && !IsSwitchArgument(a)) list << a;
  }
}

void CommandLineFileArgs(QStringList& list) { CommandLineFileArgs(Arguments(), list); }

QString CommandLineFileArg(const QStringList& arguments, int which) {
  QStringList files;
  CommandLineFileArgs(arguments, files);
  // which counts file arguments only: for "-v a.nc b.nc", which 1 is "b.nc"; out of range gives an
  // empty string.
  return (which >= 0 && which < files.size()) ? files[which] : QString();
}

QString CommandLineFileArg(int which) { return CommandLineFileArg(Arguments(), which); }

QString GetLongFileName(const QString& fileName) {
  if (fileName.isEmpty()) return fileName;
  const QFileInfo info(fileName);
  if (!info.exists()) return fileName;
  // The folder part stays as given; the entry's own name is taken from the
  // folder listing, which on this file system is the same spelling.
  const qsizetype slash = fileName.lastIndexOf('/');
  // With no slash, slash is -1 and left(0) is empty, so the result is the listed name alone.
  return fileName.left(slash + 1) + info.fileName();
}

QStringList AbsoluteFileArguments(const QStringList& arguments, const QString& currentDir) {
  const QDir base(currentDir);
  QStringList result;
  for (const QString& a : arguments) {
    // Switches and empty arguments pass unchanged; file names are made absolute against currentDir
    // and cleaned of "." and "..".
    result << ((a.isEmpty() || IsSwitchArgument(a)) ? a
                                                    : QDir::cleanPath(base.absoluteFilePath(a)));
  }
  return result;
}

QByteArray BuildHandOverText(const QStringList& arguments, const QString& currentDir) {
  QByteArray text;
  QStringList files;
  CommandLineFileArgs(AbsoluteFileArguments(arguments, currentDir), files);
  for (const QString& name : files) {
    text += QFile::encodeName(name);
    // Each name ends with a comma, e.g. "/a.nc,/b.nc,"; the split below adds names only at commas
    // and skips empty pieces.
    text += ',';
  }
  return text;
}

QStringList SplitHandOverText(const QByteArray& text) {
  QStringList names;
  QByteArray current;
  for (char c : text) {
    // A NUL byte ends the text, and a trailing name with no comma after it is not added, since
    // names are taken only at commas.
    if (c == '\0') break;
    if (c == ',') {
      if (!current.isEmpty()) names << QFile::decodeName(current);
      current.clear();
    } else {
      current.append(c);
    }
  }
  return names;
}

CommandLineModes ReadCommandLineModes(const QStringList& args) {
  auto has = [&](const char* s) { return HasCommandLineSwitch(args, QString::fromLatin1(s)); };
  CommandLineModes m;
  m.ViewMode = has("-v") || has("-vc") || has("-vcb");
  m.ViewCompare = has("-vc");
  m.ViewBackplot = has("-vcb");
  // -vcb implies the compare view, and each of the three view switches sets ViewMode.
  if (m.ViewBackplot) m.ViewCompare = true;
  m.UseDelayTimer = has("-r");
  m.TextMode = has("-t");
  m.HideEditorOptions = has("-o");
  m.HideOptionResets = has("-o1");
  m.CompareMode = has("-c");
  m.BackplotOnly = has("-b");
  m.EditCompareMode = has("-ec");
  m.PrintAndClose = has("-p");
  m.TwoFileMode = has("-2");
  m.DncSwitch = has("-dnc");
  m.SingleInstanceSwitch = has("-sx");
  // -m counts only when a file argument is also given.
  m.RestrictedFileMode = has("-m") && !CommandLineFileArg(args, 0).isEmpty();
  m.RelatedInViewMode = has("-rf");
  return m;
}

bool SwitchesIncompatible(const CommandLineModes& m) {
  const bool view = m.ViewMode;
  // Compare mode rules out edit-compare, view and backplot-only, and print-and-close rules out all
  // four of those; "-c -v" is therefore incompatible, while "-r -t" is not.
  if (m.CompareMode && (m.EditCompareMode || view || m.BackplotOnly)) return true;
  if (m.EditCompareMode && (view || m.BackplotOnly)) return true;
  if (m.PrintAndClose && (m.CompareMode || m.EditCompareMode || view || m.BackplotOnly))
    return true;
  if (m.BackplotOnly && view) return true;
  return false;
}

}  // namespace corvelle
