/*
 * Returns exitCode unless a preview draw is running; then removes preview folders, flushes streams
 * and exits immediately.
 */
#include "shell/run_end.h"

#include <cstdio>
#include <cstdlib>

#include "shell/file_preview.h"
#include "shell/preview_worker.h"

namespace corvelle {

int EndOfRun(int exitCode) {
  if (PreviewWorker::RunningDraws() == 0) return exitCode;
  RemovePreviewFoldersInUse();
  std::fflush(nullptr);
  std::_Exit(exitCode);
}

}  // namespace corvelle
