/*
 * Maps a tool-bar action's command name to its picture through a fixed table. Each row gives the
 * icon theme's standard name, or null, together with a picture file among the program's own
 * resources. BarPicture is given both the theme name and the resource path.
 */
#include "shell/bar_images.h"

#include "appcore/bar_picture.h"
#include "shell/command_names.h"

namespace corvelle {
namespace {

// One table row; action is the command name that BarImage compares with the action's name.
struct Image {
  const char* action;
  // The icon theme's standard name; nullptr when the command has none.
  const char* themeName;
  // The picture that ships with the program, under ":/bar_images/".
  const char* file;
};

// Rows with a null themeName are the NC and window commands that have no standard theme name, so
// BarPicture gets only the shipped file for them.
constexpr Image kImages[] = {
    {command::mnuFNew, "document-new", "document-new"},
    {command::mnuFOpen, "document-open", "document-open"},
    {command::mnuFSave, "document-save", "document-save"},
    {command::mnuFSaveAs, "document-save-as", "document-save-as"},
    {command::mnuFPrint, "document-print", "document-print"},
    {command::mnuECut, "edit-cut", "edit-cut"},
    {command::mnuECopy, "edit-copy", "edit-copy"},
    {command::mnuEPaste, "edit-paste", "edit-paste"},
    {command::mnuEUndo, "edit-undo", "edit-undo"},
    {command::mnuSFind, "edit-find", "edit-find"},
    {command::ButtonFandS, "edit-find-replace", "edit-find-replace"},
    {command::mnuSJTop, "go-top", "go-top"},
    {command::mnuSJBot, "go-bottom", "go-bottom"},
    {command::mnuFExit, "application-exit", "application-exit"},
    {command::mnuHHelp, "help-contents", "help-contents"},
    {command::mnuSFTool, nullptr, "tool-change"},
    {command::mnuSFSpeed, nullptr, "speed-change"},
    {command::mnuSFFeed, nullptr, "feed-change"},
    {command::mnuSJMark, nullptr, "find-mark"},
    {command::mnuFLocal, nullptr, "send-to"},
    {command::mnuFLocalMult, nullptr, "send-to-many"},
    {command::mnuWCascade, nullptr, "window-cascade"},
    {command::mnuWTileH, nullptr, "window-tile-horizontal"},
    {command::mnuWTileV, nullptr, "window-tile-vertical"},
    {command::mnuGReseq, nullptr, "resequence"},
    {command::mnuGBlanks, nullptr, "blanks"},
    {command::mnuGFormat, nullptr, "word-format"},
    {command::buttonGlobalTranslate, nullptr, "translate"},
    {command::buttonGlobalRotate, nullptr, "rotate"},
    {command::mnuAGeneral, nullptr, "analysis"},
    {command::mnuABPlot, nullptr, "backplot"},
};

}  // namespace

QIcon BarImage(const QString& actionName) {
  for (const Image& image : kImages) {
    // The match is exact and case-sensitive, and the first matching row wins, so a command listed
    // twice would only ever use its first row.
    if (actionName != QLatin1String(image.action)) continue;
    // The resource path is built from file: "tool-change" becomes ":/bar_images/tool-change.svg".
    return BarPicture(image.themeName,
                      QStringLiteral(":/bar_images/%1.svg").arg(QLatin1String(image.file)));
  }
  // An action missing from the table gets a null icon.
  return QIcon();
}

}  // namespace corvelle
