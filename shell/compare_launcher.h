#pragma once
// What the compare commands of the main window keep between steps: the two
// programs the next compare takes, and the windows of the compare running.
#include <QPointer>
#include <QString>

namespace corvelle {

class TCompare;
class TManualComparePanel;
class TMDIChild;

class CompareLauncher {
 public:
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

}  // namespace corvelle
