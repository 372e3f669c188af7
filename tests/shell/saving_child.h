#pragma once
// A program saved from its window in a process of its own: the test program
// starts itself again with a slot that opens the program through File >
// Open, changes it as a user does and saves it with File > Save. A library
// loaded into the child (save_stops_preload.cpp) stops it at a chosen point
// of the save, where the test kills it, or lets it go on once something else
// happened meanwhile. The child shows its messages on its error output.
#include <sys/types.h>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace corvelle::testing {

// How the child changes the program before it saves it.
inline constexpr char kChildTypes[] = "X";    // types an X at its start
inline constexpr char kChildCutsLine[] = "";  // deletes its first line

struct ChildSave {
  ChildSave(const QString& program, const QStringList& stopsAt = {})
      : path(program), stops(stopsAt) {}
  QString path;                // the program it opens and saves
  QStringList stops;           // NAME=value of save_stops_preload.cpp
  QString edit = kChildTypes;  // a key to type at the start, or kChildCutsLine
  // Saves as another user (ids changed: needs root), a member of `group`
  // with `ownGroup` as his own, with settings of his own under `home`.
  uid_t user = 0;
  gid_t ownGroup = 0, group = 0;
  QString home;
};

class SavingChild {
 public:
  SavingChild() = default;
  ~SavingChild();
  SavingChild(const SavingChild&) = delete;
  SavingChild& operator=(const SavingChild&) = delete;

  // Starts the child's save; false when it did not start. `slot` is the
  // test's slot that calls SaveAsAChildDoes().
  bool Start(const QString& slot, const ChildSave& how);
  // Waits until the child stops at its stop; false when it ended first.
  bool WaitUntilStopped();
  void Kill();
  void Continue();
  // Waits for the child's end; false when it did not end in time.
  bool Finish();
  // What the child showed (its messages) so far.
  QByteArray Said();

 private:
  QProcess process_;
  QByteArray said_;
};

// The child's side, run by the slot named in Start. Does nothing (and
// returns false) in the test itself.
bool SaveAsAChildDoes();

// Whether process `pid` is stopped (its state in /proc is "T").
bool Stopped(qint64 pid);

}  // namespace corvelle::testing
