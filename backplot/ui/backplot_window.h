#pragma once
// The backplot window: the tool path of the active document in 3-D, its
// bars, status lights and placement. The path comes from BackplotPath; the
// window draws it with legacy OpenGL on a QOpenGLWidget and keeps its layout
// between runs through the host's stores.
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "backplot/backplot_settings.h"
#include "backplot/frame_plan.h"
#include "backplot/path_model.h"
#include "backplot/path_picking.h"
#include "backplot/replay_controller.h"
#include "backplot/ui/backplot_host.h"
#include "backplot/view_math.h"

class QAction;
class QComboBox;
class QImage;
class QDoubleSpinBox;
class QLabel;
class QCheckBox;
class QKeyEvent;
class QLineEdit;
class QPrinter;
class QSlider;
class QSpinBox;
class QTimer;
class QToolBar;

namespace corvelle::backplot {

class BackplotShow;
class BackplotView;
struct PrintLabel;
class FlatSpinner;
class TBPlotShowData;

// Bars by index.
enum BackplotBar : int {
  BarPanZoom = 0,
  BarMisc = 1,
  BarStepControls = 2,
  BarOverplotSlider = 3,
  BarControls = 4,
  BarBoxLimits = 5,
  kBackplotBarCount = 6,
};

// Status lights by number.
enum StatusLight : int {
  LightInc = 1,
  LightCycle = 2,
  LightOpskip = 4,
  LightOpstop = 5,
  LightRComp = 6,
  LightSub = 7,
};

// Text numbers of the window.
namespace WindowTexts {
inline constexpr int MissingDecimals = 24;
inline constexpr int Untitled = 132;
}  // namespace WindowTexts
inline constexpr const char* kMissingDecimalsText =
    "Some XYZIJK values were missing decimal points. If the plot appears incorrect, be sure the "
    "number of assumed decimals in the setup dialog is correct.";

// PlotPos left values with a meaning of their own.
inline constexpr int kPlotPosMaximised = 12345678;
inline constexpr int kPlotPosNone = -12345678;

// The light colour of a status panel that is on (yellow).
inline constexpr QRgb kLightOnColour = 0xFFFFFF00;

class TBPlot : public QMainWindow, public BackplotPath {
  Q_OBJECT
 public:
  explicit TBPlot(BackplotHost& host, QWidget* owner = nullptr);
  ~TBPlot() override;

  // --- view -----------------------------------------------------------------
  double RotX = 0, RotY = 0, RotZ = 0;
  double PanX = 0, PanY = 0, PanZ = -8;
  double ViewLeft = -10, ViewRight = 10, ViewBottom = -10, ViewTop = 10;
  double ViewNear = -200000, ViewFar = 200000;
  double ClientW = 0, ClientH = 0;
  double AxisLength = 2.0;
  float RapidColour[3] = {0, 0, 1}, FeedColour[3] = {0, 0, 1}, HighlightColour[3] = {0, 1, 0};
  float BackgroundColour[3] = {1, 1, 1};
  float OverplotColour[3] = {0.5f, 0.5f, 0.5f};
  bool OverplotVisible = false;
  double BoxMin[3] = {0, 0, 0}, BoxMax[3] = {0, 0, 0};
  int RenderCallCode = 0;
  bool GLReady = false;
  bool DebugGL = false;
  // --- window ---------------------------------------------------------------
  bool LatheMode = false;
  bool EDMMode = false;
  bool OverplotOn = false;
  std::string PlotTitle;
  bool Constructing = false;
  int RotationStep = 3;
  static constexpr double DegToRad = 0.01745329;
  static constexpr double RadToDeg = 57.29578;
  // --- replay ---------------------------------------------------------------
  int DrawStartIndex = 0;
  int ReplayStep = 0;
  int LastDrawnStep = 0;
  int LastDrawnIndex = 0;
  BackplotSettings Settings;
  // --- frames while the view moves -------------------------------------------
  // A frame whose view differs from the one before draws a coarse copy of at
  // most this many segments, and the full picture follows once the view has
  // stood still for kSettleMs.
  static constexpr int kInteractiveSegmentLimit = 100000;
  static constexpr int kSettleMs = 150;
  int InteractiveSegmentLimit = kInteractiveSegmentLimit;
  // What the last frame drew: path segments, and whether from the coarse copy.
  int LastFrameSegments = 0;
  bool LastFrameCoarse = false;

  // --- operations -----------------------------------------------------------
  void FormShow();
  void FormResize();
  void cmdCloseClick() { close(); }
  void TranslateCaptions();
  void SetStatusLight(int light, bool on);
  void ApplyColours();
  void PanStep(int axis, bool positive);
  void LoadBarLayout();
  void SaveBarLayout();
  void ApplyToolbarSettings();
  // Rebuilds the path of the active document and what the frames draw.
  void Rebuild();
  // Fits the view box around the path.
  void ShowAll();
  // Asks for one frame; requests made before it is drawn share it.
  void Redraw(int callCode = 1);
  // The colours or the path changed: the frame's arrays are made anew.
  void InvalidateColours() { coloursValid_ = false; }
  // The first frame of a new path is drawn in full, whatever the view did.
  void PathChanged() {
    planValid_ = false;
    lastViewValid_ = false;
    lodLevel_ = kNoLodLevel;
    coloursValid_ = false;
    pickIndexValid_ = false;
    Redraw();
  }
  int ColorChangeItem() const;

  // --- mouse navigation (backplot_navigation.cpp) -----------------------------
  int DownX = 0, DownY = 0;
  int BoxA[2] = {0, 0}, BoxB[2] = {0, 0};
  double DownWorld[3] = {0, 0, 0};
  double DragWorld[3] = {0, 0, 0};
  int LastMouseX = 0, LastMouseY = 0;
  void Panel1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void Panel1MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y);
  void Panel1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  Point3 UnprojectPoint(int x, int y) const;
  Point3 ScreenCentreToWorld() const;
  void CentreOn(double x, double y);
  void ZoomBy(double factor);
  // The view fields as the view sums take them, and back.
  ViewState CurrentView() const;
  void SetView(const ViewState& v);
  // --- view commands (backplot_navigation.cpp) --------------------------------
  void butZoom100Click();
  void butZoomInClick() { ZoomBy(kZoomInFactor); }
  void butZoomOutClick() { ZoomBy(kZoomOutFactor); }
  void FormMouseWheel(int delta);
  void butXYClick() { SetViewAngles(kXYView); }
  void butZXClick() { SetViewAngles(kZXView); }
  void butYZClick() { SetViewAngles(kYZView); }
  void butXYZClick() { SetViewAngles({Settings.ViewR0, Settings.ViewR1, Settings.ViewR2}); }
  void butXrotClick(int dx, int dy);
  void butYrotClick(int dx, int dy);
  void butZrotClick(int dx, int dy);
  void butLatheModeClick();
  void butWireEDMModeClick();
  void butBoxClick(int axis);
  void ReadBoxLimits();
  void butRefreshClick();
  QAction *butZoomIn = nullptr, *butZoomOut = nullptr, *butXY = nullptr, *butZX = nullptr,
          *butYZ = nullptr, *butXYZ = nullptr, *butRefresh = nullptr;
  std::array<QCheckBox*, 3> butBox{};                      // butBoxX, butBoxY, butBoxZ
  std::array<std::array<QLineEdit*, 2>, 3> barBoxEdits{};  // barXLow, barXHigh, ...
  QLabel* staticInfo1 = nullptr;
  // --- replay (backplot_replay.cpp) -------------------------------------------
  ReplayController Replay{*this, ReplayStep, DrawStartIndex};
  void butNextBlockClick();
  void butPrevBlockClick();
  void ShowBlockData();
  void StepReplayFast();
  void StepBarMouseDown(QAction* item);
  void StepBarMouseUp();
  void RepeatTimerTimer();
  void butStartReplayClick();
  void BPTimerTimer();
  void butPauseClick();
  void butRewindClick();
  void butClear1Click();
  void spinReplaySpeedClick();
  void butNextToolClick();
  void butOptStopClick();
  void comboToolsxChange(int item);
  // Space and Backspace from anywhere in the window; true when taken.
  bool FormKeyDown(const QKeyEvent& key);
  void btnHideRapidsClick();
  void btnHideOpskipsClick();
  void MarkEditorLine(int line);
  void ShowToolPosition(const CoordVal& point, bool show);
  // The tool list combo from the build's tool list.
  void FillToolList();
  QTimer *BPTimer = nullptr, *RepeatTimer = nullptr;
  QSpinBox* spinReplaySpeed = nullptr;
  QLabel* panSpinSpeedText = nullptr;
  QAction *butStartReplay = nullptr, *butPause = nullptr, *butRewind = nullptr,
          *butPrevBlock = nullptr, *butNextBlock = nullptr, *butNextTool = nullptr,
          *butOptStop = nullptr, *butClear1 = nullptr;
  // --- picking (backplot_picking.cpp) -------------------------------------------
  void PickSegment(int x, int y);
  // The run boxes picking uses, made with the path so that the first pick
  // after a build is as quick as the others.
  void IndexForPicking();
  QPointer<TBPlotShowData> BPlotShowData;

  // --- children -------------------------------------------------------------
  BackplotView* Panel1 = nullptr;
  std::array<QToolBar*, kBackplotBarCount> Bars{};
  QComboBox* comboColorChange = nullptr;
  QComboBox* comboTools = nullptr;
  QAction *butHideRapids = nullptr, *butHideCycleSymbols = nullptr, *butHideOpskips = nullptr,
          *butHideAxis = nullptr, *butShowCoordinates = nullptr, *butHideRPR = nullptr,
          *butHideToolSymbol = nullptr;
  QAction *butLatheMode = nullptr, *butWireEDMMode = nullptr, *butClose = nullptr,
          *butZoom100 = nullptr;
  FlatSpinner *butXYMove = nullptr, *butXrot = nullptr, *butYrot = nullptr, *butZrot = nullptr;
  // Status panels: 0-5 the lights, 6-8 feed, speed, tool, 9 the close panel.
  std::array<QLabel*, 10> StatusPanels{};
  QLabel* staticInfo = nullptr;
  QLabel* comboColorChangeCaption = nullptr;

  // The picture of a flat spinner (null while none is made).
  QPixmap SpinnerPictureFor(int kind, int size) const;

  // --- setup, overplot, printing and the show --------------------------------
  // Setup: runs the dialog and takes its values over.
  void cmdSetupClick();
  // Overplot: the first press attaches a second program, later ones show or
  // hide it.
  void btnOverPlotClick();
  void trackColorChange(int position);
  QPointer<QObject> OverplotChild;
  QPointer<QObject> OverplotBaseChild;
  std::string OverplotName;
  float OverplotColourStart[3] = {0, 0, 0};
  float OverplotColourEnd[3] = {0, 0, 0};
  float OverplotColourStep[3] = {0, 0, 0};
  QAction* butOverPlot = nullptr;
  QSlider* trackColor = nullptr;
  // Printing: the current view on one page.
  void butPrintPlotClick();
  // Chooses the printer; the print dialog unless replaced (tests print to PDF).
  std::function<bool(QPrinter*)> ChoosePrinter;
  // The show (Ctrl+Alt+A).
  bool ShowRunning = false;
  void ToggleShow();
  BackplotShow* Show() const { return show_; }
  // The host, for the dialogs of the window.
  BackplotHost& Host() const { return host_; }
  std::string Text(int number, const char* builtIn) const;

 signals:
  // A frame was drawn (tests and the benchmark wait on it).
  void FrameDrawn();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class BackplotView;
  // GL, on the view's context.
  void InitializeGL();
  void ResizeGL(int w, int h);
  void RenderScene();
  void BeginViewFrame(int w, int h, double aspect);
  void DeleteGL();
  void ReportGLErrors(const char* where);
  void DrawAxisSymbol();
  void DrawToolSymbol(double x, double y, double z);
  void DrawReturnSymbol(double x, double y, double z);
  void DrawEmphasisLine(const CoordVal& a, const CoordVal& b);
  void DrawText(const char* text);
  // `moving`: the view changed since the last frame.
  void DrawPath(bool hideRapids, bool hideCycleSymbols, bool hideRPR, bool hideToolSymbol,
                bool moving);
  // The colouring of the path by the settings, the colour mode and the box
  // limits; the overplot is left off.
  FrameColourOptions PathColourOptions() const;
  // Window pieces.
  void CreateBars();
  void CreateStatusBar();
  void PlaceFromStoredPosition();
  void PlaceFirstTime();
  // Navigation, replay and picking pieces.
  // A bar's button found by its name, kept in its field, enabled and
  // connected to its handler.
  struct CommandWiring {
    const char* Name;
    QAction* TBPlot::*Button;
    void (TBPlot::*Handler)();
  };
  void WireCommands(std::initializer_list<CommandWiring> commands);
  void WireNavigation();
  void CreateBoxLimitsBar();
  void SetViewAngles(const ViewAngles& angles);
  void DrawZoomBox();
  void WireReplay();
  void ApplyReplay(const ReplayView& view);
  // Runs a replay command and shows what it asks for.
  void RunReplay(const std::function<ReplayView()>& command);
  void SyncReplayControls();
  void ShowBlockPanels(const CoordVal& point, bool lights);
  // The last point a frame draws now (the replay limit, a hidden overplot).
  int LastDrawnEnd() const;
  // Something drawn from a new first point: the frame's arrays are made anew.
  void DrawStartChanged() { planValid_ = false; }
  void FormClose();
  void FormDestroy();
  int HideBitsFromButtons() const;
  void SetHideButtons(int bits);
  ToolpathRequest Request(const BackplotDocument* document) const;

  // Connects Setup, Print, Overplot and the show key.
  void ConnectFeatureCommands();
  // The documents to plot: the overplot's base and second program while one
  // is attached, else the active document. False when there is none.
  bool PlotDocuments(BackplotDocument* first, BackplotDocument* second, bool* haveSecond);
  // The print's picture of the path, drawn on the view's context.
  void DrawSymbols(const FramePlan& plan, int lastEnd, bool hideCycleSymbols, bool hideRPR);
  // Draws the print's picture of w x h pixels; false when the off-screen
  // buffer fails.
  bool RenderPrintImage(int w, int h, QImage* image, std::vector<PrintLabel>* labels);
  BackplotShow* show_ = nullptr;
  // A build dropped the overplot (a document of it was closed): the next
  // status text says so.
  bool overplotDropped_ = false;
  void NoteOverplotDropped();

  BackplotHost& host_;
  FramePlan plan_;
  bool planValid_ = false;
  bool coloursValid_ = false;
  FrameColourOptions colourOptions_;
  unsigned fontListBase_ = 0;
  // GL buffers: vertices and colours of the points drawn at the current
  // zoom, then of the coarse copy.
  unsigned buffers_[4] = {0, 0, 0, 0};
  int coarseLimit_ = 0;
  // The view of the last frame drawn, and the timer that draws the full
  // picture once it stops changing.
  std::array<double, 12> lastView_{};
  bool lastViewValid_ = false;
  QTimer* settleTimer_ = nullptr;
  // Draws the runs of one set of arrays up to the segment ending at `lastEnd`.
  int DrawRuns(const std::vector<std::uint32_t>& indices, const std::vector<FramePlan::Run>& runs,
               const unsigned* buffers, int lastEnd, bool hideRapids);
  // Draws the coarse copy the same way; both return the segments drawn.
  int DrawCoarse(int lastEnd, bool hideRapids);
  // The segment from a point drawn to the replay limit, between two points
  // the arrays keep.
  void DrawReplayTail(int from, int lastEnd);
  static constexpr int kNoLodLevel = -100000;
  int lodLevel_ = kNoLodLevel;
  // Navigation, replay, picking.
  bool zoomBoxShown_ = false;
  bool leftDown_ = false;
  QTimer* replayFrameTimer_ = nullptr;
  PathPicker picker_;
  bool pickIndexValid_ = false;
  bool shown_ = false;
  bool destroyed_ = false;
  bool barLayoutLoaded_ = false;
  bool maximiseOnShow_ = false;
  QStringList pendingGLErrors_;
  std::array<std::array<QPixmap, 2>, 7> spinnerPictures_;
};

}  // namespace corvelle::backplot
