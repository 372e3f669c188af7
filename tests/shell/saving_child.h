#pragma once
// A program saved from its window in a process of its own: the test program
// starts itself again with a slot that opens the program through File >
// Open, changes it as a user does and saves it with File > Save. A library
// loaded into the child (save_stops_preload.cpp) stops it at a chosen point
// of the save, where the test kills it, or lets it go on once something else
// happened meanwhile. The child shows its messages on its error output.
#include <sys/types.h>
#include <time.h>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "scripted_file_dialogs.h"
#include "tests/support/recording_message_service.h"

namespace corvelle {
class TMainForm;
class TMDIChild;
}  // namespace corvelle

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
  void Signal(int signal);

  QProcess process_;
  pid_t pid_ = 0;
  QByteArray said_;
};

// The child's side, run by the slot named in Start. Does nothing (and
// returns false) in the test itself.
bool SaveAsAChildDoes();

// Whether process `pid` is stopped (its state in /proc is "T").
bool Stopped(qint64 pid);

// --- the files of the saving tests ---------------------------------------------------
// A program of about 1 MB: the writer hands it over in several pieces, so a
// stop at half of it falls inside a write.
QByteArray MegabyteProgram();
// A time the program had long before the tests (its modification time).
inline constexpr timespec kLongAgo = {1600000000, 123456789};
bool SetModifiedLongAgo(const QString& path);
bool ModifiedLongAgo(const QString& path);
// The whole file (empty when it cannot be read).
QByteArray BytesOnDisk(const QString& path);
bool PutOnDisk(const QString& path, const QByteArray& bytes);
// The files of `folder`, hidden ones too, by name.
QStringList FilesIn(const QString& folder);
// Gives the file `from` the second name `to`.
bool LinkAs(const QString& from, const QString& to);

// --- the window of a saving test ------------------------------------------------------
// A main window with its messages recorded and File > Open's answers
// scripted, and a folder of its own holding prog.nc (MegabyteProgram).
class SavingWindow {
 protected:
  SavingWindow();
  ~SavingWindow();
  // Starts it; false in a child, which starts its own (see SaveAsAChildDoes).
  bool StartWindow();
  void StopWindow();
  // Opens `path` through File > Open; its window, or null.
  TMDIChild* Open(const QString& path);

  std::unique_ptr<QTemporaryDir> config_, work_;
  std::unique_ptr<TMainForm> form_;
  platform::RecordingMessageService messages_;
  std::unique_ptr<platform::ScopedMessageService> scope_;
  ScriptedFileDialogs dialogs_;
  QByteArray old_;
  QString folder_, path_, other_;  // the folder, prog.nc, and a second name O1234
};

}  // namespace corvelle::testing
