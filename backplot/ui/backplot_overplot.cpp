// Overplot: a second program drawn over the window's own, in a colour of
// its own that the slider fades toward the background colour, so that two
// versions of a program can be compared by their paths.
//
// Both document windows may be closed by the user at any time: the window
// holds them guarded, and a build that finds either gone drops the overplot
// and plots what is left.
#include <QAction>
#include <QColor>
#include <QLabel>
#include <QSlider>
#include <QToolBar>
#include <cmath>

#include "backplot/ui/backplot_view.h"
#include "backplot/ui/backplot_window.h"

namespace corvelle::backplot {

namespace {

constexpr const char* kOverplotDroppedText =
    "The overplotted program was closed: only one program is plotted.";

// The second program's colour: the feed colour's hue turned a good way round
// the colour circle (blue feeds give orange), fully saturated, and dark
// enough to stand out on a light background. A feed colour without a hue of
// its own (grey, black) gives orange. A lighter shade of the feed colour
// would be taken for the same program.
constexpr float kHueTurn = 150.0f / 360.0f;
constexpr float kOrangeHue = 30.0f / 360.0f;
constexpr float kGreyness = 0.2f;

QColor OverplotColourOf(const float feed[3], const float background[3]) {
  const QColor f = QColor::fromRgbF(feed[0], feed[1], feed[2]);
  const float hue = f.hsvSaturationF() < kGreyness || f.hsvHueF() < 0
                        ? kOrangeHue
                        : std::fmod(f.hsvHueF() + kHueTurn, 1.0f);
  const QColor b = QColor::fromRgbF(background[0], background[1], background[2]);
  return QColor::fromHsvF(hue, 1.0f, b.lightnessF() > 0.5f ? 0.85f : 1.0f);
}

}  // namespace

bool TBPlot::PlotDocuments(BackplotDocument* first, BackplotDocument* second, bool* haveSecond) {
  *haveSecond = false;
  if (!view_.OverplotOn) {
    const bool have = host_.ActiveDocument(first);
    TakeProgram(have ? host_.ActiveDocumentWindow() : nullptr, have ? first : nullptr);
    return have;
  }
  const QPointer<QObject> base = OverplotBaseChild;
  const bool baseRead = base && host_.DocumentOf(base, 0, first);
  if (baseRead && OverplotChild && host_.DocumentOf(OverplotChild, 1, second)) {
    *haveSecond = true;
    TakeProgram(base, first);
    return true;
  }
  view_.OverplotOn = false;
  view_.OverplotVisible = false;
  OverplotChild = nullptr;
  OverplotBaseChild = nullptr;
  view_.OverplotName.clear();
  overplotDropped_ = true;
  butOverPlot->setChecked(false);
  trackColor->setEnabled(false);
  Bars[BarOverplotSlider]->setVisible(false);
  if (baseRead) {
    TakeProgram(base, first);
    return true;
  }
  const bool have = host_.ActiveDocument(first);
  TakeProgram(have ? host_.ActiveDocumentWindow() : nullptr, have ? first : nullptr);
  return have;
}

void TBPlot::NoteOverplotDropped() {
  if (!std::exchange(overplotDropped_, false)) return;
  path_.SetBuildStatusText(path_.Data().BuildStatusText.empty()
                               ? std::string(kOverplotDroppedText)
                               : std::string(kOverplotDroppedText) + "  " +
                                     path_.Data().BuildStatusText);
  staticInfo->setText(QString::fromStdString(path_.Data().BuildStatusText));
  staticInfo->setVisible(true);
}

void TBPlot::btnOverPlotClick() {
  // Attaching or hiding the second program leaves the view where it is.
  const double view[7] = {view_.ViewLeft, view_.ViewRight, view_.ViewBottom, view_.ViewTop,
                          view_.PanX,     view_.PanY,      view_.PanZ};
  if (Panel1 != nullptr) Panel1->setEnabled(false);
  if (view_.OverplotOn) {
    view_.OverplotVisible = !view_.OverplotVisible;
    Rebuild();
  } else {
    OverplotBaseChild = host_.ActiveDocumentWindow();
    std::string name;
    QObject* chosen = OverplotBaseChild ? host_.ChooseOverplotDocument(this, &name) : nullptr;
    // A file opened for the overplot comes up in a document window of the
    // main window: the keyboard stays here, where the user works.
    activateWindow();
    if (chosen != nullptr) {
      OverplotChild = chosen;
      view_.OverplotName = name;
      view_.OverplotOn = view_.OverplotVisible = true;
    }
    Rebuild();
    const QColor own = OverplotColourOf(view_.FeedColour, view_.BackgroundColour);
    const float start[3] = {own.redF(), own.greenF(), own.blueF()};
    for (int c = 0; c < 3; ++c) {
      view_.OverplotColourStart[c] = start[c];
      view_.OverplotColourEnd[c] = view_.BackgroundColour[c];
      view_.OverplotColourStep[c] =
          (view_.OverplotColourEnd[c] - view_.OverplotColourStart[c]) /
          static_cast<float>(trackColor->maximum() - trackColor->minimum());
    }
    // The second program starts in its own colour at full strength.
    const int strongest = trackColor->minimum();
    if (trackColor->value() == strongest)
      trackColorChange(strongest);
    else
      trackColor->setValue(strongest);
  }
  staticInfo->setText(QString::fromStdString(path_.Data().BuildStatusText));
  staticInfo->setVisible(true);
  butOverPlot->setChecked(view_.OverplotOn && view_.OverplotVisible);
  setWindowTitle(QString::fromStdString(
      view_.OverplotVisible ? view_.PlotTitle + " + " + view_.OverplotName : view_.PlotTitle));
  if (Panel1 != nullptr) Panel1->setEnabled(true);
  view_.ViewLeft = view[0];
  view_.ViewRight = view[1];
  view_.ViewBottom = view[2];
  view_.ViewTop = view[3];
  view_.PanX = view[4];
  view_.PanY = view[5];
  view_.PanZ = view[6];
  const bool down = butOverPlot->isChecked();
  Bars[BarOverplotSlider]->setVisible(down);
  trackColor->setEnabled(down);
  FormResize();
}

void TBPlot::trackColorChange(int position) {
  for (int c = 0; c < 3; ++c)
    view_.OverplotColour[c] =
        static_cast<float>(position) * view_.OverplotColourStep[c] + view_.OverplotColourStart[c];
  Redraw();
}

}  // namespace corvelle::backplot
