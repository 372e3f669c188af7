#pragma once
// A received program that no document could hold (memory ran out) is kept
// as it came in a file of its own, for the user to open later: its receive
// file and after it the bytes only memory held. Every write is checked: a
// folder that cannot take all of it (a full disk) leaves the next one to
// try, and what could not be written anywhere is counted.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace corvelle::dnc {

struct RecoveredProgram {
  QString path;       // the file that holds the program, or the most of it; empty: none
  int64_t kept = 0;   // bytes of the program it holds, from its start
  int64_t total = 0;  // the program's size
  QString error;      // why a folder could not take the rest
  bool Whole() const { return !path.isEmpty() && kept == total; }
};

// Keeps the program whose first bytes are in the file `received` (empty:
// none) and whose rest is `rest`, under `name` in the first of `folders`
// that takes all of it; a name taken already gets a number. The receive
// file is moved, not copied, where the folder allows, and is gone once a
// copy holds all it held. When no folder takes all, the file holding the
// most is kept and the other tries are removed.
RecoveredProgram KeepReceivedProgram(const QString& received, const QByteArray& rest,
                                     const QStringList& folders, const QString& name);

}  // namespace corvelle::dnc
