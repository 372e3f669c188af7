#pragma once
// How a document reads its file with the settings in force: the NUL stand-in
// and its removal, the rule that decides the type of program read, and what
// the user is told of NULs met. Every reader of a program file (a document
// window, the compare) reads with these, through NcDocument::Load.
#include <QString>

#include "shell/ncdoc/file_loading.h"

namespace corvelle {

class WindowServices;

namespace settings {
class RegData;
}

namespace ncdoc {

// The options `settings` give (nullptr: the built-in stand-in, NULs kept, no
// option set naming a type); `textMode` makes every document text (-t, or a
// file opened as plain text). No progress is reported.
LoadOptions DocumentReadOptions(const settings::RegData* settings, bool textMode);

// What a read that met NUL bytes says: that they were removed, or the
// character that stands for them.
QString NulReadNotice(const WindowServices& services, const LoadOptions& options);

// The settings ask to be told such things (information messages on).
bool ShowsReadNotices(const settings::RegData* settings);

}  // namespace ncdoc
}  // namespace corvelle
