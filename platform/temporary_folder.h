#pragma once
// The folder where the program creates its private temporary files.
#include <QString>

namespace corvelle::platform {

// The user's temporary folder exactly as named ($TMPDIR, else /tmp). A folder
// that is missing or read-only is returned all the same, so that creating a
// file there fails and is reported; it is never swapped for another folder
// (Qt's own answer is empty for a missing folder, which would put the file in
// the current folder).
QString TemporaryFolder();

}  // namespace corvelle::platform
