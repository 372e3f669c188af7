#pragma once
// The settings values one document's NC features read, gathered once from
// RegData for that document (its option set when one is in force).
#include <QColor>

#include "ncmodel/nc_context.h"
#include "shell/ncdoc/line_classes.h"
#include "shell/settings/reg_data.h"

namespace corvelle::ncdoc {

// The user's decimal separator when it is one ASCII character, else '.'.
char UserDecimalSeparator();

// The NC engines' view of one document: comment starters, change letters and
// numbers, NUL stand-in, file type and the user's decimal separator, all from
// that document's settings (its option set), never from the active window's.
NcContext DocumentContext(const settings::RegData& settings, settings::DocumentId doc,
                          int fileType);

// Everything the colouring of the document needs.
LineClassOptions DocumentLineClassOptions(const settings::RegData& settings,
                                          settings::DocumentId doc, int fileType, bool isTextFile);

// A stored colour (0x00BBGGRR, or 0x80000000 plus a system colour index) as
// a QColor; system colours come from the application's palette.
QColor SettingsColour(int value);

}  // namespace corvelle::ncdoc
