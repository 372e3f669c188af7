// Overplot: a second program drawn over the window's own, in a colour of
// its own between the feed colour and the background colour, so that two
// versions of a program can be compared by their paths.
//
// Both document windows may be closed by the user at any time: the window
// holds them guarded, and a build that finds either gone drops the overplot
// and plots what is left.
#include <QAction>
#include <QLabel>
#include <QSlider>
#include <QToolBar>

#include "backplot/ui/backplot_view.h"
#include "backplot/ui/backplot_window.h"

namespace corvelle::backplot {

namespace {

constexpr const char* kOverplotDroppedText =
    "The overplotted program was closed: only one program is plotted.";

}  // namespace

bool TBPlot::PlotDocuments(BackplotDocument* first, BackplotDocument* second, bool* haveSecond) {
  *haveSecond = false;
  if (!OverplotOn) return host_.ActiveDocument(first);
  const bool baseRead = OverplotBaseChild && host_.DocumentOf(OverplotBaseChild, 0, first);
  if (baseRead && OverplotChild && host_.DocumentOf(OverplotChild, 1, second)) {
    *haveSecond = true;
    return true;
  }
  OverplotOn = false;
  OverplotVisible = false;
  OverplotChild = nullptr;
  OverplotBaseChild = nullptr;
  OverplotName.clear();
  overplotDropped_ = true;
  butOverPlot->setChecked(false);
  trackColor->setEnabled(false);
  Bars[BarOverplotSlider]->setVisible(false);
  setWindowTitle(QString::fromStdString(PlotTitle));
  return baseRead || host_.ActiveDocument(first);
}

void TBPlot::NoteOverplotDropped() {
  if (!std::exchange(overplotDropped_, false)) return;
  BuildStatusText = BuildStatusText.empty()
                        ? std::string(kOverplotDroppedText)
                        : std::string(kOverplotDroppedText) + "  " + BuildStatusText;
  staticInfo->setText(QString::fromStdString(BuildStatusText));
  staticInfo->setVisible(true);
}

void TBPlot::btnOverPlotClick() {
  // Attaching or hiding the second program leaves the view where it is.
  const double view[7] = {ViewLeft, ViewRight, ViewBottom, ViewTop, PanX, PanY, PanZ};
  if (Panel1 != nullptr) Panel1->setEnabled(false);
  if (OverplotOn) {
    OverplotVisible = !OverplotVisible;
    Rebuild();
  } else {
    OverplotBaseChild = host_.ActiveDocumentWindow();
    std::string name;
    QObject* chosen = OverplotBaseChild ? host_.ChooseOverplotDocument(this, &name) : nullptr;
    if (chosen != nullptr) {
      OverplotChild = chosen;
      OverplotName = name;
      OverplotOn = OverplotVisible = true;
    }
    Rebuild();
    for (int c = 0; c < 3; ++c) {
      OverplotColourStart[c] = FeedColour[c];
      OverplotColourEnd[c] = BackgroundColour[c];
      OverplotColourStep[c] = (OverplotColourEnd[c] - OverplotColourStart[c]) /
                              static_cast<float>(trackColor->maximum() - trackColor->minimum());
    }
    const int middle = (trackColor->maximum() - trackColor->minimum()) / 2;
    if (trackColor->value() == middle)
      trackColorChange(middle);
    else
      trackColor->setValue(middle);
  }
  staticInfo->setText(QString::fromStdString(BuildStatusText));
  staticInfo->setVisible(true);
  butOverPlot->setChecked(OverplotOn && OverplotVisible);
  setWindowTitle(
      QString::fromStdString(OverplotVisible ? PlotTitle + " + " + OverplotName : PlotTitle));
  if (Panel1 != nullptr) Panel1->setEnabled(true);
  ViewLeft = view[0];
  ViewRight = view[1];
  ViewBottom = view[2];
  ViewTop = view[3];
  PanX = view[4];
  PanY = view[5];
  PanZ = view[6];
  const bool down = butOverPlot->isChecked();
  Bars[BarOverplotSlider]->setVisible(down);
  trackColor->setEnabled(down);
  FormResize();
}

void TBPlot::trackColorChange(int position) {
  for (int c = 0; c < 3; ++c)
    OverplotColour[c] =
        static_cast<float>(position) * OverplotColourStep[c] + OverplotColourStart[c];
  Redraw();
}

}  // namespace corvelle::backplot
