/*
 * Holds the fixed list of the backplot bar's buttons and turns an entry into its icon. Each entry
 * gives a button's object name, its English hint, a standard theme icon name (null where none is
 * given) and the base name of the program's own SVG picture. FindPlotBarButton looks a button up
 * by its object name and returns a pointer into that static table, which stays valid for the whole
 * run. PlotBarPicture hands BarPicture the theme name together with the resource path built from
 * the file name.
 */
#include "backplot/ui/backplot_bar_pictures.h"

#include "appcore/bar_picture.h"

namespace corvelle::backplot {
namespace {

// The entries are grouped by bar. A lookup walks the table in this order and returns the first
// exact match, so for a repeated name only the earlier entry could ever be found.
constexpr PlotBarButton kButtons[] = {
    // Pan and Zoom
    {"butZoom100", "Show all", "zoom-fit-best", "zoom-fit-best"},
    {"butZoomIn", "Zoom in", "zoom-in", "zoom-in"},
    {"butZoomOut", "Zoom out", "zoom-out", "zoom-out"},
    {"butXY", "XY plane view", nullptr, "view-xy"},
    {"butZX", "ZX plane view", nullptr, "view-zx"},
    {"butYZ", "YZ plane view", nullptr, "view-yz"},
    {"butXYZ", "XYZ view", nullptr, "view-xyz"},
    {"butRefresh", "Refresh (Reload the CNC data)", "view-refresh", "view-refresh"},
    {"butClear1", "Clear the display", "edit-clear", "edit-clear"},
    // Misc
    {"butSetup", "Backplotter setup", "preferences-system", "preferences-system"},
    {"butLatheMode", "2 axis lathe view", nullptr, "lathe-view"},
    {"butWireEDMMode", "4 axis wire EDM view", nullptr, "wire-edm-view"},
    {"butPrintPlot", "Print", "document-print", "document-print"},
    {"butOverPlot", "Plot another program over this one", nullptr, "overplot"},
    {"butClose", "Close backplotter", "window-close", "window-close"},
    // Step Controls
    {"butStartReplay", "Redraw", "media-playback-start", "media-playback-start"},
    {"butPause", "Pause", "media-playback-pause", "media-playback-pause"},
    {"butRewind", "Go to start of program", "go-first", "go-first"},
    {"butPrevBlock", "Back one block", "go-previous", "go-previous"},
    {"butNextBlock", "Forward one block", "go-next", "go-next"},
    {"butNextTool", "Stop at next tool change", nullptr, "next-tool"},
    {"butOptStop", "Stop on OpStops", nullptr, "next-opstop"},
    // Controls: the "Hide elements" buttons; each hides its element while down.
    {"butHideRapids", "Hide rapid moves", nullptr, "hide-rapids"},
    {"butHideCycleSymbols", "Hide cycle symbols", nullptr, "hide-cycles"},
    {"butHideOpskips", "Hide opskip blocks", nullptr, "hide-opskips"},
    {"butHideAxis", "Hide the axis symbol", nullptr, "hide-axis"},
    {"butShowCoordinates", "Hide the tool coordinates", nullptr, "hide-coordinates"},
    {"butHideRPR", "Hide reference point returns", nullptr, "hide-reference-return"},
    {"butHideToolSymbol", "Hide the tool symbol", nullptr, "hide-tool"},
};

}  // namespace

const PlotBarButton* FindPlotBarButton(const QString& name) {
  for (const PlotBarButton& button : kButtons)
    if (name == QLatin1String(button.Name)) return &button;
  return nullptr;
}

QIcon PlotBarPicture(const PlotBarButton& button) {
  // The path is built from File, so the butXY entry gives ":/plot_images/view-xy.svg"; ThemeName
  // is passed as it stands, which is nullptr for that entry.
  return BarPicture(button.ThemeName,
                    QStringLiteral(":/plot_images/%1.svg").arg(QLatin1String(button.File)));
}

}  // namespace corvelle::backplot
