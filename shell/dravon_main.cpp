// The editor's entry: either hand the command line's files to the editor that
// already runs in single-instance mode, or start the main window.
#include <QDir>
#include <QFileInfo>
#include <QSurfaceFormat>
#include <QThread>

#include "appcore/exception_handler.h"
#include "backplot/ui/backplot_view.h"
#include "platform/instance_lock.h"
#include "platform/large_heap_pages.h"
#include "platform/single_instance_channel.h"
#include "shell/command_line.h"
#include "shell/main_form.h"
#include "shell/run_end.h"

using namespace corvelle;

namespace {

constexpr int kExitStartFailed = 1;
constexpr int kExitCommandLine = 2;

// "-w": another program may still be writing the last file named.
QString WaitFile(const QStringList& args) {
  if (!HasCommandLineSwitch(args, "-w")) return QString();
  QStringList files;
  CommandLineFileArgs(args, files);
  return files.isEmpty() ? QString() : files.last();
}

bool NeedsWait(const QStringList& args) {
  const QString waitFile = WaitFile(args);
  return !waitFile.isEmpty() && !QFileInfo(waitFile).isFile();
}

// Checks every 3 seconds, at most 10 times; once the file is there, one more
// second for its writer to finish.
void WaitForFile(const QStringList& args) {
  const QString waitFile = WaitFile(args);
  for (int i = 0; i < 10; ++i) {
    QThread::msleep(3000);
    if (QFileInfo(waitFile).isFile()) {
      QThread::msleep(1000);
      return;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A big program opens in far less time on large memory pages, whichever
  // way it arrives: the heap is set for the whole run before anything runs.
  platform::StartWithBigProgramHeap();
  // The backplot's GL view needs its format before the application exists.
  QSurfaceFormat::setDefaultFormat(backplot::BackplotView::DefaultFormat());
  CorvelleApplication app(argc, argv);
  app.setApplicationName("Corvelle");
  // Names are made absolute where they enter: the recent-files list, the
  // compare list and a running editor that takes them over all outlive this
  // start's working folder.
  const QStringList args = AbsoluteFileArguments(app.arguments().mid(1), QDir::currentPath());
  SetProgramArguments(args);

  // Probe and listen happen under one lock, so two starts at the same moment
  // cannot both become the single instance.
  platform::InstanceLock lock(platform::SingleInstanceChannel::LockFilePath());
  auto handedOver = [&args] {
    try {
      const QByteArray text = BuildHandOverText(args, QDir::currentPath());
      return platform::SingleInstanceChannel::HandOver(text) ==
             platform::SingleInstanceChannel::HandOverResult::Delivered;
    } catch (...) {
      return false;  // any failure of the hand-over: start as an ordinary instance
    }
  };
  lock.Acquire(5000);
  if (handedOver()) return 0;

  if (!args.isEmpty() && NeedsWait(args)) {
    // Nobody else should wait on us while we wait for the file; probe again
    // afterwards, since an instance may have started meanwhile.
    lock.Release();
    WaitForFile(args);
    lock.Acquire(5000);
    if (handedOver()) return 0;
  }

  TMainForm* mainForm = nullptr;
  try {
    mainForm = new TMainForm;
    mainForm->FormCreate();
  } catch (...) {
    lock.Release();
    ShowInternalError(CurrentExceptionMessage());
    return kExitStartFailed;
  }
  lock.Release();
  if (mainForm->TerminateRequested()) {
    delete mainForm;
    return kExitCommandLine;
  }
  // Closing the main window ends the program, whatever other windows remain.
  QObject::connect(
      mainForm, &TMainForm::Closed, &app, [&app] { app.exit(0); }, Qt::QueuedConnection);
  // A print run goes through the main window's show, which loads and prints
  // the file, without putting the window on the screen: drawing a window
  // nobody looks at costs a loaded machine more than the printing itself.
  // The "Printing..." window still shows.
  if (mainForm->Startup().PrintAndClose) mainForm->setAttribute(Qt::WA_DontShowOnScreen);
  if (!HasCommandLineSwitch("-c")) mainForm->show();
  // A start-up step may have ended the run while the window was first shown
  // (a missing file of "-ec", "-2" or "-p"): nothing is written back.
  if (mainForm->TerminateRequested()) {
    delete mainForm;
    return kExitCommandLine;
  }

  int rc = 0;
  // An exception escaping the event loop is shown and the loop goes on.
  while (true) {
    try {
      rc = app.exec();
      break;
    } catch (...) {
      HandleApplicationException(CurrentExceptionMessage());
      if (!mainForm->isVisible()) {
        rc = kExitStartFailed;
        break;
      }
    }
  }
  // A run whose work failed (a print that could not be done) says so.
  if (rc == 0 && mainForm->ExitCode() != 0) rc = mainForm->ExitCode();
  delete mainForm;
  return EndOfRun(rc);
}
