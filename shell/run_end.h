#pragma once
// The end of a run of the program, once its main window is gone.

namespace corvelle {

// `exitCode`, for main to return; or, while a Search for Files picture is
// still being drawn, the process ends here with it. The preview library
// cannot be stopped in a draw, and the application's own end would wait for
// it (seconds on a large program) with the program already gone from the
// screen. Everything the run keeps was written when the main window closed;
// the picture's private folder is removed first.
int EndOfRun(int exitCode);

}  // namespace corvelle
