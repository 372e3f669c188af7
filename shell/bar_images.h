#pragma once
// The pictures of the tool-bar buttons: the desktop's icon theme by its
// standard names where a command has one, with a fallback that ships with the
// program, and pictures drawn for this program for the NC commands.
#include <QIcon>
#include <QString>

namespace corvelle {

// The picture of the command the action named `actionName` runs; a null icon
// for an action without one.
QIcon BarImage(const QString& actionName);

}  // namespace corvelle
