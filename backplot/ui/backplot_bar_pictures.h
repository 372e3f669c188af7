#pragma once
// What each button of the backplot window's bars shows: its hint (the tool
// tip, in English until a language file gives another) and its picture, drawn
// for this program or taken from the desktop theme where a standard name fits.
#include <QIcon>
#include <QString>

namespace corvelle::backplot {

struct PlotBarButton {
  const char* Name;       // the button's object name
  const char* Hint;       // its English hint
  const char* ThemeName;  // the icon theme's standard name; nullptr when none fits
  const char* File;       // the program's own picture, under ":/plot_images/"
};

// The button named `name`; nullptr for a name without one.
const PlotBarButton* FindPlotBarButton(const QString& name);
// The picture of `button`.
QIcon PlotBarPicture(const PlotBarButton& button);

}  // namespace corvelle::backplot
