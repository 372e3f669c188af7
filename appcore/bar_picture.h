#pragma once
// A tool-bar picture: the desktop icon theme's picture where the command has a
// standard name, with a fallback that ships with the program (an SVG in the
// program's resources, so one drawing serves the 16- and 24-pixel bars).
#include <QIcon>
#include <QString>

namespace corvelle {

// The theme's `themeName` (nullptr: the command has no standard name) over
// the program's own picture at `resourcePath`; a null icon when the program's
// picture is missing.
QIcon BarPicture(const char* themeName, const QString& resourcePath);

}  // namespace corvelle
