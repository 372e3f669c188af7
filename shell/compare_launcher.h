#pragma once
// What the compare commands of the main window keep between steps (a plain
// record their owner hands out read-only), and the steps that need nothing
// else of it: the two programs the next compare takes, the windows of the
// compare running, how documents are named and read for a compare, and where
// the manual compare puts its pair.
#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

class QMdiArea;

namespace corvelle {

namespace settings {
class RegData;
}
class TCompare;
class TManualComparePanel;
class TMDIChild;
struct CompareSide;

struct CompareLauncher {
  // The two sides of the next automatic compare (path, or caption of an
  // untitled document) and whether each is a file rather than an open document.
  QString LeftName, RightName;
  bool LeftIsFile = false, RightIsFile = false;
  int RightWindowIndex = -1;  // child index of the document chosen as right program
  // The one compare window while it is open.
  QPointer<TCompare> Window;
  // The manual compare's two documents and its panel.
  QPointer<TMDIChild> ManualLeft, ManualRight;
  TManualComparePanel* Panel = nullptr;
};

// Keeps `window` as the compare running; when it closes its options and
// rectangle go to the settings (while they still exist).
void AdoptCompareWindow(CompareLauncher& state, TCompare* window,
                        const std::weak_ptr<settings::RegData>& settings);
// How a document is named in the compare request and the choosers: its
// path, or its caption while it is untitled (without the mark of a change).
QString CompareDocumentName(const TMDIChild* document);
// A side of a compare: a file the window reads itself, or the text and
// type of the open document of that name (the last one of that name).
CompareSide CompareSideFor(const QString& name, bool isFile, const QList<TMDIChild*>& documents);
// Left and right halves of the area for the two documents of a manual compare.
void PlaceCompareSideBySide(QMdiArea* area, TMDIChild* left, TMDIChild* right);

}  // namespace corvelle
