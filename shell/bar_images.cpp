#include "shell/bar_images.h"

#include "appcore/bar_picture.h"

namespace corvelle {
namespace {

struct Image {
  const char* action;
  // The icon theme's standard name; nullptr when the command has none.
  const char* themeName;
  // The picture that ships with the program, under ":/bar_images/".
  const char* file;
};

constexpr Image kImages[] = {
    {"mnuFNew", "document-new", "document-new"},
    {"mnuFOpen", "document-open", "document-open"},
    {"mnuFSave", "document-save", "document-save"},
    {"mnuFSaveAs", "document-save-as", "document-save-as"},
    {"mnuFPrint", "document-print", "document-print"},
    {"mnuECut", "edit-cut", "edit-cut"},
    {"mnuECopy", "edit-copy", "edit-copy"},
    {"mnuEPaste", "edit-paste", "edit-paste"},
    {"mnuEUndo", "edit-undo", "edit-undo"},
    {"mnuSFind", "edit-find", "edit-find"},
    {"ButtonFandS", "edit-find-replace", "edit-find-replace"},
    {"mnuSJTop", "go-top", "go-top"},
    {"mnuSJBot", "go-bottom", "go-bottom"},
    {"mnuFExit", "application-exit", "application-exit"},
    {"mnuHHelp", "help-contents", "help-contents"},
    {"mnuSFTool", nullptr, "tool-change"},
    {"mnuSFSpeed", nullptr, "speed-change"},
    {"mnuSFFeed", nullptr, "feed-change"},
    {"mnuSJMark", nullptr, "find-mark"},
    {"mnuFLocal", nullptr, "send-to"},
    {"mnuFLocalMult", nullptr, "send-to-many"},
    {"mnuWCascade", nullptr, "window-cascade"},
    {"mnuWTileH", nullptr, "window-tile-horizontal"},
    {"mnuWTileV", nullptr, "window-tile-vertical"},
    {"mnuGReseq", nullptr, "resequence"},
    {"mnuGBlanks", nullptr, "blanks"},
    {"mnuGFormat", nullptr, "word-format"},
    {"buttonGlobalTranslate", nullptr, "translate"},
    {"buttonGlobalRotate", nullptr, "rotate"},
    {"mnuAGeneral", nullptr, "analysis"},
    {"mnuABPlot", nullptr, "backplot"},
};

}  // namespace

QIcon BarImage(const QString& actionName) {
  for (const Image& image : kImages) {
    if (actionName != QLatin1String(image.action)) continue;
    return BarPicture(image.themeName,
                      QStringLiteral(":/bar_images/%1.svg").arg(QLatin1String(image.file)));
  }
  return QIcon();
}

}  // namespace corvelle
