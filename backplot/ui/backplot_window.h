#pragma once
// The backplot window: the tool path of the active document in 3-D, its
// bars, status lights and placement. It owns its path model (BackplotPath)
// and its view state (PlotViewState); the show, the setup dialog and the
// replay reach them through narrow interfaces of their own, and others read
// them through the window's const views. The window draws with legacy OpenGL
// on a QOpenGLWidget and keeps its layout between runs through the host's
// stores.
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "backplot/backplot_settings.h"
#include "backplot/frame_plan.h"
#include "backplot/path_model.h"
#include "backplot/path_picking.h"
#include "backplot/replay_controller.h"
#include "backplot/ui/backplot_host.h"
#include "backplot/ui/backplot_show.h"
#include "backplot/ui/pick_index_task.h"
#include "backplot/ui/plot_view_state.h"
#include "backplot/ui/plot_window_state.h"
#include "backplot/ui/replay_chunks.h"
#include "backplot/ui/replay_frame_cache.h"
#include "backplot/view_math.h"
#include "platform/work_progress.h"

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

class BackplotView;
class PathBuildJob;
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
// Said below the view while the replay cannot mark the program's lines.
inline constexpr const char* kProgramChangedText =
    "The program was changed since it was plotted: its lines are not marked. Refresh plots it "
    "again.";
// Shown over the picture when memory ran out while its arrays were made.
inline constexpr const char* kFrameOutOfMemoryText =
    "Not enough memory to draw the tool path. Close other windows or programs, then press "
    "Refresh to draw it again.";
inline constexpr const char* kMissingDecimalsText =
    "Some XYZIJK values were missing decimal points. If the plot appears incorrect, be sure the "
    "number of assumed decimals in the setup dialog is correct.";

// PlotPos left values with a meaning of their own.
inline constexpr int kPlotPosMaximised = 12345678;
inline constexpr int kPlotPosNone = -12345678;

// The light colour of a status panel that is on (yellow).
inline constexpr QRgb kLightOnColour = 0xFFFFFF00;

// The frame on the screen stays as it is while what the next one draws
// from is made: a frame drawn meanwhile would make all of it in one go, or,
// from the picture of the whole path, drop the replay's chunks made.
class FrameHeld {
 public:
  explicit FrameHeld(QWidget* view) : view_(view) { view_->setUpdatesEnabled(false); }
  ~FrameHeld() { view_->setUpdatesEnabled(true); }
  FrameHeld(const FrameHeld&) = delete;
  FrameHeld& operator=(const FrameHeld&) = delete;

 private:
  QWidget* view_;
};

class TBPlot : public QMainWindow, private ShowStage {
  Q_OBJECT
 public:
  explicit TBPlot(BackplotHost& host, QWidget* owner = nullptr);
  ~TBPlot() override;

  // --- what others read -------------------------------------------------------
  // The path of the last build, with its step index, tool list and extents.
  const BackplotPath& PathModel() const { return path_; }
  // The camera, colours, modes, replay position and what the last frame drew.
  const PlotViewState& View() const { return view_; }
  const BackplotSettings& CurrentSettings() const { return settings_; }
  // The drawing surface (null where GL is not available).
  BackplotView* Surface() const { return Panel1; }
  // The block data popup while it is open.
  TBPlotShowData* BlockDataPopup() const;
  BackplotShow* Show() const { return show_; }
  // The chunks of points the replay's frames draw so far, and the last path
  // point they have read (-1 before the first).
  std::size_t ReplayChunkCount() const { return replayChunks_.Chunks().size(); }
  int ReplayPointsRead() const { return replayChunks_.Reached(); }
  // The chunks the last frame of a replay drew, beside the picture kept of
  // those before them.
  std::size_t ReplayChunksDrawn() const { return replayChunksDrawn_; }
  // How many path points a replay chunk reads (tests make them small).
  void SetReplayChunkPoints(std::size_t points) {
    replayChunks_.Drop();
    replayChunks_.SetChunkPoints(points);
  }
  // The frames that had to make their arrays for a while in the paint
  // itself (an expose or a resize; never a command's frame, moving or not).
  int PaintsThatMadeArrays() const { return paintsThatMadeArrays_; }
  // How long the progress of work done before a frame (a jump, a new
  // colouring, a new zoom level) waits before it shows (tests show it at
  // once).
  void SetFrameWorkProgressAfterMs(int ms) { frameWorkProgressAfterMs_ = ms; }
  // Where the window is in its life (plot_window_state.h).
  PlotState State() const { return state_.Now(); }

  // --- operations -----------------------------------------------------------
  void FormShow();
  void FormResize();
  void cmdCloseClick() { close(); }
  void TranslateCaptions();
  void SetStatusLight(int light, bool on);
  // The GL colours from the settings' colours.
  void ApplyColours();
  void PanStep(int axis, bool positive) override;
  void LoadBarLayout();
  void SaveBarLayout();
  void ApplyToolbarSettings();
  // Rebuilds the path of the active document and what the frames draw;
  // refused while work runs on the path or after the window closed.
  void Rebuild() { RebuildPath(false); }
  // Takes over a path model made elsewhere (a program built in memory).
  void SetPath(BackplotPath path);
  // Takes over settings as the Setup dialog hands them back (nothing is
  // stored or rebuilt).
  void SetSettings(const BackplotSettings& settings) { settings_ = settings; }
  // Takes over a whole view state and draws it.
  void SetViewState(const PlotViewState& view);
  // Fits the view box around the path. The first view of a path is fitted
  // around its cutting moves, when it has any, so that a retract far from
  // the part (a move in machine coordinates) does not shrink the part to a
  // dot at the edge; Show All takes in every move.
  void ShowAll(bool firstView = false);
  void FirstViewExtents(double min[3], double max[3]) const;
  // Asks for one frame; requests made before it is drawn share it.
  void Redraw(int callCode = 1) override;
  // The colours or the path changed: the frame's arrays are made anew.
  void InvalidateColours() { coloursValid_ = false; }
  // The first frame of a new path is drawn in full, whatever the view did.
  void PathChanged() {
    planValid_ = false;
    lastViewValid_ = false;
    lodLevel_ = kNoLodLevel;
    coloursValid_ = false;
    pickIndex_.Stale();
    Redraw();
  }
  int ColorChangeItem() const;

  // --- mouse navigation (backplot_navigation.cpp) -----------------------------
  void Panel1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void Panel1MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y);
  void Panel1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  Point3 UnprojectPoint(int x, int y) const;
  Point3 ScreenCentreToWorld() const;
  void CentreOn(double x, double y);
  void ZoomBy(double factor);
  // The camera as the view sums take it, and back (the panel size stays).
  ViewState CurrentView() const override;
  void SetView(const ViewState& v) override;
  // --- view commands (backplot_navigation.cpp) --------------------------------
  void butZoom100Click();
  void butZoomInClick() { ZoomBy(kZoomInFactor); }
  void butZoomOutClick() { ZoomBy(kZoomOutFactor); }
  void FormMouseWheel(int delta);
  void butXYClick() { SetViewAngles(kXYView); }
  void butZXClick() { SetViewAngles(kZXView); }
  void butYZClick() { SetViewAngles(kYZView); }
  void butXYZClick() { SetViewAngles({settings_.ViewR0, settings_.ViewR1, settings_.ViewR2}); }
  void butXrotClick(int dx, int dy);
  void butYrotClick(int dx, int dy);
  void butZrotClick(int dx, int dy);
  void butLatheModeClick();
  void butWireEDMModeClick();
  void butBoxClick(int axis);
  void ReadBoxLimits();
  void butRefreshClick();
  // --- replay (backplot_replay.cpp) -------------------------------------------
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
  // The program plotted was changed since its build: the window says so.
  bool ProgramChangedSincePlotted();
  void ShowToolPosition(const CoordVal& point, bool show);
  // The tool list combo from the build's tool list.
  void FillToolList();
  // --- picking (backplot_picking.cpp) -------------------------------------------
  void PickSegment(int x, int y);
  // The run boxes picking uses: those of the points drawn, made as the
  // zoom level's points are read, or where a frame made none, made beside
  // the picture in a thread of their own, so that neither the picture nor
  // the first pick after a build waits for them. IndexForPicking waits for
  // them where they are being made.
  void IndexForPicking();
  void StartPickIndex();
  // Waits for the run boxes being made: call before the path changes.
  void FinishPickIndex() noexcept;
  // The picture of a flat spinner (null while none is made).
  QPixmap SpinnerPictureFor(int kind, int size) const;

  // --- setup, overplot, printing and the show --------------------------------
  // Setup: runs the dialog and takes its values over.
  void cmdSetupClick();
  // Overplot: the first press attaches a second program, later ones show or
  // hide it.
  void btnOverPlotClick();
  void trackColorChange(int position);
  // Printing: the current view on one page.
  void butPrintPlotClick();
  // Chooses the printer; the print dialog unless replaced (tests print to PDF).
  void SetPrinterChooser(std::function<bool(QPrinter*)> choose) {
    ChoosePrinter = std::move(choose);
  }
  // The show (Ctrl+Alt+A).
  void ToggleShow() override;

 signals:
  // A frame was drawn (tests and the benchmark wait on it).
  void FrameDrawn();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // The first show starts the path's build before the window appears.
  void setVisible(bool visible) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class BackplotView;
  // Text `number` of the language table, else `builtIn`.
  std::string Text(int number, const char* builtIn) const;
  // --- the show's stage -----------------------------------------------------
  QWidget& StageWindow() override { return *this; }
  bool ShowGoesOn() const override { return view_.ShowRunning; }
  void ShowEnded() override { view_.ShowRunning = false; }
  void SetInfoText(const QString& text) override;
  void SetColourScheme(const ShowColourScheme& scheme) override;
  void Turn(double dx, double dy, double dz) override;
  int ColourMode() const override;
  void SetColourMode(int mode) override;
  void SetHidden(std::int32_t hideBit, bool hidden) override;
  void EndReplay() override;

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
  // What a frame draws from: the coarse copy, the zoom level's points of
  // the whole path, or the replay's chunks.
  enum class FrameArrays { Coarse, Whole, ReplayChunks };
  // Brings the frame's plan up to date for a view of `pixel` model units a
  // pixel: runs, colours, the coarse copy (a moving frame's; one standing
  // still queues it for after itself) and the points of the zoom level
  // (none while a moving frame draws the coarse copy), or the replay's
  // chunks up to its limit; the arrays made wait for the next frame to hand
  // them to GL. `progress` hears how far it has come (percent of the whole
  // rebuild).
  FrameArrays PlanFrame(bool moving, double pixel, const std::function<void(int)>& progress);
  // The zoom level for a view of `pixel` model units a pixel, from the
  // level `current`: kept until the view needs finer points or has grown
  // four times coarser, so that zooming to and fro costs no new arrays.
  static int LodLevelFor(int current, double pixel);
  // The plan's runs and colours made anew where the path, its first point
  // drawn or the colouring changed; `say` hears when it starts.
  void ColourPlan(const std::function<void(int)>& say);
  // Whether a frame standing still at a view of `pixel` model units a pixel
  // draws the replay's chunks, its plan up to date; and the chunks started
  // at its zoom level where they are not.
  bool FrameDrawsReplayChunks(double pixel) const;
  void StartReplayChunks(double pixel);
  // Makes the replay's chunks up to its limit a slice at a time: `share`
  // hears how far (0..1), `stop` is asked before each slice; true once it
  // said stop.
  bool CoverReplayChunks(const std::function<void(double)>& share,
                         const std::function<bool()>& stop);
  // The frame draws the whole path (no replay limit, no hidden overplot),
  // and the zoom level's points in hand serve it.
  bool FrameIsWhole() const;
  bool LodFits() const;
  // A moving frame at a view of `pixel` model units a pixel draws the
  // coarse copy in hand.
  bool CoarseDrawsMovingFrame(double pixel) const;
  // The coarse copy a frame standing still left for later, made and handed
  // to GL once that frame is drawn.
  void CoarsenAfterPicture();
  // Makes the first frame's plan of a new path while the rebuild's progress
  // window still shows, so that the picture follows the build at once;
  // `fitView`: for the view Show All fits to the path (the first show).
  void PrepareFrame(const std::function<void(int)>& progress, bool fitView);
  // The path built anew, its first frame's arrays made, under a progress;
  // false when the user stopped the build or the rebuild was refused.
  bool RebuildPath(bool fitView);
  // --- the window's state (plot_window_state.h) -------------------------------
  // Moves the window to `to` where the table allows it, and shows what the
  // new state shows; false when refused, which the caller handles.
  [[nodiscard]] bool MoveTo(PlotState to);
  // Moves from `From` to `To` (a move the table allows) when the window is
  // in `From`; false when it is not.
  template <PlotState From, PlotState To>
  bool Leave() {
    if (!state_.Leave<From, To>()) return false;
    ShowState();
    return true;
  }
  // What the state shows: the failure notice over the picture.
  void ShowState();
  // Memory ran out while a frame's arrays were made: what the frames were
  // made of is freed, and the picture says so (the Failed state).
  void FrameArraysFailed();
  void CreateFailureNotice();
  // A close asked while the window worked (Closing) comes now, from the
  // event loop; false when none was asked.
  bool CloseIfAsked();
  // Holds the window Working for its scope (false from Started() when the
  // move was refused); at its end the window is Ready again, or closes when
  // a close came meanwhile. A failure met meanwhile stays.
  class WorkScope {
   public:
    explicit WorkScope(TBPlot& window);
    ~WorkScope();
    WorkScope(const WorkScope&) = delete;
    WorkScope& operator=(const WorkScope&) = delete;
    bool Started() const { return started_; }

   private:
    TBPlot& window_;
    bool started_;
  };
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
  // A command landing far past the replay's chunks makes them before its
  // frame, under a progress; false when the user stopped it, the replay
  // then back at `from`.
  bool MakeJumpChunks(const ReplayController::Position& from);
  // Makes the chunks up to the replay's limit; true when the user stopped
  // it or the window is to close.
  bool CoverJump(platform::WorkProgress& progress);
  void GoBackFromJump(const ReplayController::Position& from);
  // The view as a frame compares it with the last one drawn, and whether
  // the next frame is one of a move (drawn from what is in hand).
  std::array<double, 12> ViewKey() const;
  bool FrameMoves() const;
  // The next frame would make its arrays for a while: a new colouring, a
  // new zoom level's points, many replay chunks.
  bool FrameTakesAWhile() const;
  // Makes them before the frame, under the wait cursor and a progress.
  void PlanAhead();
  bool planAheadQueued_ = false;
  int paintsThatMadeArrays_ = 0;
  int frameWorkProgressAfterMs_ = platform::WorkProgress::kShowAfterMs;
  // Work done before a frame: its progress, shown once it has run a while,
  // and the wait cursor, shown from when the work is known to be long.
  std::unique_ptr<platform::WorkProgress> FrameWorkProgress(const char* text);
  void ShowWaitCursor();
  // What the command changed reaches the screen before the work takes the
  // processor: the list's popup or the menu gone, with what stood under it
  // drawn again, and the wait cursor.
  void AnswerOnScreen();
  // The paint of a resize while a preparation is queued (a bar shown with
  // the command) leaves the path out instead of making it unseen.
  bool resizePaint_ = false;
  bool pathHeldForPlan_ = false;
  void SyncReplayControls();
  void ShowBlockPanels(const CoordVal& point, bool lights);
  // The last point a frame draws now (the replay limit, a hidden overplot).
  int LastDrawnEnd() const;
  // Something drawn from a new first point: the frame's arrays and the
  // boxes of the points drawn are made anew.
  void DrawStartChanged() {
    planValid_ = false;
    pickIndex_.Stale();
  }
  void FormClose();
  void FormDestroy();
  // An information box over the window once it has the keyboard; the
  // keyboard stays in the window after it.
  void ShowNoticeOverWindow(const std::string& text);
  // The hide buttons with their HideStartCond bits.
  struct HideButton {
    QAction* TBPlot::*Button;
    std::int32_t Bit;
    const char* Name;
    const char* Caption;
  };
  static constexpr int kHideButtonCount = 7;
  static const HideButton kHideButtons[kHideButtonCount];
  int HideBitsFromButtons() const;
  void SetHideButtons(int bits);
  ToolpathRequest Request(const BackplotDocument* document) const;

  // Connects Setup, Print, Overplot and the show key.
  void ConnectFeatureCommands();
  // The documents to plot: the overplot's base and second program while one
  // is attached, else the active document. False when there is none. The
  // first becomes the program plotted (TakeProgram).
  bool PlotDocuments(BackplotDocument* first, BackplotDocument* second, bool* haveSecond);
  // The print's picture of the path, drawn on the view's context.
  void DrawSymbols(const FramePlan& plan, int lastEnd, bool hideCycleSymbols, bool hideRPR);
  // Draws the print's picture of w x h pixels; false when the off-screen
  // buffer fails.
  bool RenderPrintImage(int w, int h, QImage* image, std::vector<PrintLabel>* labels);
  // A build dropped the overplot (a document of it was closed): the next
  // status text says so.
  void NoteOverplotDropped();

  BackplotHost& host_;
  // The path of the last build and what the window shows of it.
  BackplotPath path_;
  PlotViewState view_;
  BackplotSettings settings_;
  PlotWindowState state_;
  // What the picture says in the Failed state.
  QPointer<QLabel> failureNotice_;
  BackplotShow* show_ = nullptr;
  bool overplotDropped_ = false;

  // --- mouse navigation -------------------------------------------------------
  int DownX = 0, DownY = 0;
  int BoxA[2] = {0, 0}, BoxB[2] = {0, 0};
  double DownWorld[3] = {0, 0, 0};
  double DragWorld[3] = {0, 0, 0};
  int LastMouseX = 0, LastMouseY = 0;

  // --- replay -------------------------------------------------------------------
  // Works on the path and on the view's replay position, which frames read.
  ReplayController Replay{path_, view_.ReplayStep, view_.DrawStartIndex};
  QPointer<TBPlotShowData> BPlotShowData;

  // --- overplot and printing ------------------------------------------------------
  QPointer<QObject> OverplotChild;
  QPointer<QObject> OverplotBaseChild;
  std::function<bool(QPrinter*)> ChoosePrinter;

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
  QAction *butZoomIn = nullptr, *butZoomOut = nullptr, *butXY = nullptr, *butZX = nullptr,
          *butYZ = nullptr, *butXYZ = nullptr, *butRefresh = nullptr;
  std::array<QCheckBox*, 3> butBox{};                      // butBoxX, butBoxY, butBoxZ
  std::array<std::array<QLineEdit*, 2>, 3> barBoxEdits{};  // barXLow, barXHigh, ...
  QLabel* staticInfo1 = nullptr;
  QTimer *BPTimer = nullptr, *RepeatTimer = nullptr;
  QSpinBox* spinReplaySpeed = nullptr;
  QLabel* panSpinSpeedText = nullptr;
  QAction *butStartReplay = nullptr, *butPause = nullptr, *butRewind = nullptr,
          *butPrevBlock = nullptr, *butNextBlock = nullptr, *butNextTool = nullptr,
          *butOptStop = nullptr, *butClear1 = nullptr;
  QAction* butOverPlot = nullptr;
  QSlider* trackColor = nullptr;

  // --- frames -----------------------------------------------------------------
  FramePlan plan_;
  bool planValid_ = false;
  bool coloursValid_ = false;
  FrameColourOptions colourOptions_;
  unsigned fontListBase_ = 0;
  // GL buffers: vertices and colours of the points drawn at the current
  // zoom, then of the coarse copy.
  unsigned buffers_[4] = {0, 0, 0, 0};
  int coarseLimit_ = 0;
  // Arrays made by the plan and not yet handed to GL.
  bool lodPending_ = false;
  bool coarsePending_ = false;
  bool coarseQueued_ = false;
  // Where the rebuild's progress stands while the picture is made: the
  // build itself takes the percents below the first.
  static constexpr int kPictureColoursPercent = 70;
  static constexpr int kPictureCoarsePercent = 80;
  static constexpr int kPicturePointsPercent = 85;
  static constexpr int kPictureDrawPercent = 95;
  // The rebuild's progress window, kept up after the build until GL has
  // drawn the first picture of the path (or, should no frame come, for
  // kPictureWaitMs): the window never stands empty behind a full bar.
  std::unique_ptr<platform::WorkProgress> pictureProgress_;
  // The progress of a large program's first build, up before the window.
  std::unique_ptr<platform::WorkProgress> firstProgress_;
  static constexpr int kPictureWaitMs = 2000;
  // What shows that work goes on (a progress that showed, full but for the
  // drawing, and the wait cursor of a long jump) stays until the next frame
  // is drawn, or for kPictureWaitMs should none come; a progress that never
  // showed goes at once.
  void HoldUntilDrawn(std::unique_ptr<platform::WorkProgress> progress);
  void EndFrameWait();
  bool waitCursor_ = false;
  int frameWaits_ = 0;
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
  // Hands the replay's chunks made since the last frame to GL and frees the
  // buffers of those dropped; then draws them like DrawRuns, from the
  // picture kept of the chunks drawn whole where it serves.
  void UploadReplayChunks();
  int DrawReplayChunks(int lastEnd, bool hideRapids);
  // Draws chunk `i` up to `lastEnd`; false when nothing after it is drawn.
  bool DrawReplayChunk(std::size_t i, int lastEnd, bool hideRapids, int& segments);
  static constexpr int kNoLodLevel = -100000;
  int lodLevel_ = kNoLodLevel;
  // Navigation, replay, picking.
  bool zoomBoxShown_ = false;
  bool leftDown_ = false;
  QTimer* replayFrameTimer_ = nullptr;
  PathPicker picker_;
  // Whether picker_ holds the boxes of what is drawn, and the task making
  // them beside the picture.
  PickIndexTask pickIndex_;
  // What the window shows with (the Starting state); true when there is a
  // document (`doc`).
  bool PrepareShow(BackplotDocument* doc);
  // Puts a notice in place of the view where GL cannot draw.
  void UseViewWhereGLDraws();
  // The path's build started as the window was first shown, until the
  // window's first rebuild takes it.
  std::unique_ptr<PathBuildJob> firstBuild_;
  // A large program's window is mapped and drawn before its first build.
  bool showAfterMap_ = false;
  // The points of a replay's frames, while the zoom level's points of the
  // whole path leave out segments drawn again.
  ReplayChunks replayChunks_;
  ReplayFrameCache replayFrame_;
  std::size_t replayChunksDrawn_ = 0;
  // The document window of the program plotted (null where the host has
  // none, or once it was closed): the replay and picking mark its lines,
  // never another program's.
  QPointer<QObject> program_;
  // The program read for a build: it becomes the one the window plots, and
  // gives the window its title.
  void TakeProgram(QObject* window, const BackplotDocument* document);
  bool maximiseOnShow_ = false;
  QStringList pendingGLErrors_;
  std::array<std::array<QPixmap, 2>, 7> spinnerPictures_;
};

}  // namespace corvelle::backplot
