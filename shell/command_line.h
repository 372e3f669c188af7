#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace corvelle {

// The program's arguments (program path excluded), set once by main. Other
// windows read their switches through HasCommandLineSwitch ("-nd", "-dbgp").
void SetProgramArguments(const QStringList& arguments);
const QStringList& ProgramArguments();

// An argument is a switch when it starts with "-"; an empty argument is
// neither a switch nor a file name and is skipped everywhere.
bool IsSwitchArgument(const QString& argument);

// True when some argument equals the switch as a whole, letter case ignored:
// "-W" matches "-w", "-vc" does not match "-v".
bool HasCommandLineSwitch(const QStringList& arguments, const QString& switchText);
bool HasCommandLineSwitch(const QString& switchText);

// which = 0 the first, 1 the second file argument; "" when there are fewer.
QString CommandLineFileArg(const QStringList& arguments, int which);
QString CommandLineFileArg(int which);
// Appends every file argument, in command-line order.
void CommandLineFileArgs(const QStringList& arguments, QStringList& list);
void CommandLineFileArgs(QStringList& list);

// The name as the file system spells it; unchanged when no such entry exists.
QString GetLongFileName(const QString& fileName);

// The arguments with every file argument made absolute against `currentDir`
// (and cleaned), switches unchanged: a name keeps meaning the same file in
// the recent-files list, the compare list and a later start.
QStringList AbsoluteFileArguments(const QStringList& arguments, const QString& currentDir);

// The hand-over text a second start sends to the running instance: every file
// argument, made absolute against `currentDir` (the running instance has its
// own working folder), each followed by ",".
QByteArray BuildHandOverText(const QStringList& arguments, const QString& currentDir);
// The receiver's split: a "," closes a name; empty names and text after the
// last "," are dropped.
QStringList SplitHandOverText(const QByteArray& text);

// The start-up modes the switches select; fixed for the whole run.
struct CommandLineModes {
  bool ViewMode = false;              // -v, -vc, -vcb
  bool ViewCompare = false;           // -vc, -vcb
  bool ViewBackplot = false;          // -vcb
  bool UseDelayTimer = false;         // -r
  bool TextMode = false;              // -t
  bool HideEditorOptions = false;     // -o
  bool HideOptionResets = false;      // -o1
  bool CompareMode = false;           // -c
  bool BackplotOnly = false;          // -b
  bool EditCompareMode = false;       // -ec
  bool PrintAndClose = false;         // -p
  bool TwoFileMode = false;           // -2
  bool DncSwitch = false;             // -dnc
  bool SingleInstanceSwitch = false;  // -sx
  bool RestrictedFileMode = false;    // -m with a file argument
  bool RelatedInViewMode = false;     // -rf
};
CommandLineModes ReadCommandLineModes(const QStringList& arguments);

// The combinations that cannot run together: -c with -ec, a view switch or -b;
// -ec with a view switch or -b; -p with -c, -ec, a view switch or -b; -b with a
// view switch.
bool SwitchesIncompatible(const CommandLineModes& modes);

}  // namespace corvelle
