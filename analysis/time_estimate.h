#pragma once
// The machining-time estimate: one walk over a program's motion records that
// sums the length and time of rapid, straight and circular moves and adds
// canned-cycle holes, dwells and tool changes, for the "3 Axis" (mill) and
// "2 Axis" (lathe) pages of the analysis window. The window hands in the
// texts and boxes of those pages and shows what comes back.
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "analysis/arc_extents.h"
#include "analysis/css_timing.h"
#include "analysis/record_reading.h"
#include "ncmodel/modal_walker.h"
#include "ncmodel/motion_record.h"

namespace corvelle::analysis {

// Error flags of one estimate.
inline constexpr unsigned kErrorRapidRate = 1;
inline constexpr unsigned kErrorToolChangeTime = 2;
// kErrorFeedRate (4) and kErrorNoMaxRpm (8): css_timing.h.

// BadFeedLine before any feed error.
inline constexpr int kNoBadFeedLine = 2147483647;
// Pi as the estimate's arc lengths have always used it.
inline constexpr double kEstimatePi = 3.1415926;

// The kind of estimate a Recalc button asked for.
enum RecalcModes : int { RecalcFollowsProgram = 0, RecalcMill = 1, RecalcLathe = 2 };

// Two points: where a move starts (1) and where it ends (2).
struct SegmentPoints {
  double X1 = 0.0, Y1 = 0.0, Z1 = 0.0;
  double X2 = 0.0, Y2 = 0.0, Z2 = 0.0;
};

// Straight distance over the axes that are set at both ends (a lathe program
// never sets Y); 0 when the arithmetic fails.
double SegmentLength(const SegmentPoints& p);

// Minutes of one canned-cycle hole from the initial level to the record's
// cycle depth and back: feed in, rapid out, twice that for anything but
// G81 and G82. -2 when the feed division fails, -1 when the rapid one does.
inline constexpr double kCycleFeedFailed = -2.0;
inline constexpr double kCycleRapidFailed = -1.0;
double CannedCycleTime(const CorvelleExportRecMemory& record, double rapidFeed, double initialLevel,
                       bool simple, bool feedPerRevolution);

// Texts from the language table (English when it has none).
struct EstimateTexts {
  std::string ToolChanges = "Tool Change(s)";                       // 916
  std::string InvalidToolChangeTime = "Invalid tool change time";   // 922
  std::string InvalidRapidRate = "Invalid rapid rate";              // 923
  std::string InvalidFeed = "Invalid feedrate starting at block ";  // 924
  std::string NoMaxRpm = "No max RPM specified in CSS mode";        // 925
  std::string Minutes = " min ";                                    // 946
  std::string Seconds = " sec)";                                    // 947
  // The rates an estimate used, under its totals: the fields may have been
  // edited since, or (a lathe estimate shown on the mill page) be another
  // page's.
  std::string RatesUsed = "Estimated with ";                           // no number
  std::string RapidRate = "RAPID feedrate (IPM or MMPM):";             // 919
  std::string ToolChangeTime = "Average tool change time (Seconds):";  // 918
  // A block whose code no output models (a macro call, a probing move) is
  // no move: its time is not in the totals.
  std::string NotTimed = "Not timed: a code the estimate does not model in block ";  // no number
  // One that leaves no move out (a mode or a setting): every move is timed,
  // what the code changes in how the control runs them is not.
  std::string TimedWithout = "Timed without a code the estimate does not model in block ";
};

// The rapid rate the pages start with, in program units per minute: 10 m/min
// in a millimetre program. Machining centres list rapids of 15 to 40 m/min,
// but short moves never reach them; 100 (a feed, not a rapid) made rapids
// the larger part of a typical estimate.
inline constexpr const char* kDefaultRapidRate = "10000";
// Where the rapid field still holds that default (the user has set none), an
// inch program is timed at 400 in/min: 10000 inch/min is 254 m/min.
inline constexpr double kDefaultInchRapidRate = 400.0;

// What the two time pages hold when the estimate starts.
struct TimePageSettings {
  std::string TCTime = "10";                 // mill tool-change seconds
  std::string RapidUpm = kDefaultRapidRate;  // mill rapid feed
  std::string TCTimeLathe = "10";
  std::string RapidUpmLathe = kDefaultRapidRate;
  std::string MaxRPM = "3000";  // read only while the override is in force
  bool ForceCSS = true;
  bool ForceIPR = true;
  bool MetricLathe = false;
};

// One move as the estimate timed it. From and To are where the machine
// stands (program positions with the G92 shift and the G52 offset added);
// a hole runs from the level its cycle started at to its depth.
enum class TimedMoveKind { Rapid, Linear, Arc, Hole };
struct TimedMove {
  TimedMoveKind Kind = TimedMoveKind::Rapid;
  double From[3] = {0.0, 0.0, 0.0};
  double To[3] = {0.0, 0.0, 0.0};
  double Length = 0.0;  // the distance the estimate counted
  int Line = 0;
};

// Which tool changes the estimate times.
enum class TimedToolChanges : int {
  // EstimateInput::ToolChanges, as given.
  Given = 0,
  // The blocks the program runs that carry its tool-change word (the
  // reader's ToolChange flag), each once.
  ChangeWordBlocks = 1,
  // The M6 blocks the program runs, each once: a T word alone only
  // pre-selects the next tool.
  M6Blocks = 2,
};

struct EstimateInput {
  // The program's records: read through `Reading` a chunk at a time, or
  // without a reading the held `Records`.
  RecordReading Reading;
  std::span<const CorvelleExportRecMemory> Records;
  bool Lathe = false;  // the analysis pass's verdict
  // The lathe reading halved the program's X diameters: X positions are
  // radii, and constant surface speed is worked out at twice X.
  bool DiameterProgramming = false;
  int RecalcMode = RecalcFollowsProgram;
  int ToolChanges = 0;
  // The changes counted as the walk runs them, rather than ToolChanges: a
  // change after the program's end (M2 or M30) or in a subprogram nobody
  // calls takes no time, one in a subprogram called twice is timed twice.
  TimedToolChanges CountToolChanges = TimedToolChanges::Given;
  ArcExtents* Extents = nullptr;  // none: arc extremes are not collected
  TimePageSettings Settings;
  bool MaxRPMOverridden = false;
  double MaxRPM = UnsetValue;  // the pass resets it to none
  EstimateTexts Texts;
  char DecimalSeparator = '.';
  // Told every move the estimate times, in program order. May be empty.
  std::function<void(const TimedMove&)> OnMove;
};

struct EstimateTotals {
  double RapidDistance = 0.0, RapidTime = 0.0;
  double LinearDistance = 0.0, LinearTime = 0.0;
  double ArcDistance = 0.0, ArcTime = 0.0;
  double CycleTime = 0.0, ToolChangeTime = 0.0;
};

// The label texts of both pages, by control.
struct TimePageTexts {
  std::string lblRapidDistOut, lblLinearDistOut, lblArcDistOut;
  std::string lblRapidTimeOut, lblLinearTimeOut, lblArcTimeOut, lblCycTimeOut;
  std::string lblTCTimeOut, lblTCOut, lblTotalTimeOut;
  std::string lblRapidDistOutLathe, lblLinearDistOutLathe, lblArcDistOutLathe;
  std::string lblRapidTimeOutLathe, lblLinearTimeOutLathe, lblArcTimeOutLathe;
  std::string lblTCOutLathe, lblTCOutDescLathe, lblTimeEstOut, lblSpeedRangeOut;
  // The rapid rate and tool-change time the totals were worked out with.
  std::string lblRatesUsed, lblRatesUsedLathe;
};

struct EstimateResult {
  // False when the maximum-speed override holds no number: txtMaxRPM then
  // shows "????" and no label of either page changes.
  bool Ran = false;
  bool MaxRPMUnreadable = false;
  bool LatheEstimate = false;
  EstimateTotals Totals;
  unsigned Errors = 0;
  int BadFeedLine = kNoBadFeedLine;
  // The first block with a code no output models (0: none): not timed.
  int NotTimedLine = 0;
  // The first block of such a code that leaves no move out (0: none): the
  // totals hold every move, timed without it.
  int TimedWithoutLine = 0;
  double MaxRPM = UnsetValue;
  SpeedRange Speeds;
  TimePageTexts Labels;
  // Error labels: a value replaces the label's text, none leaves it.
  std::optional<std::string> TimeError, TimeErrorLathe;
  // Fields to empty after the walk.
  bool EmptyRapidUpm = false, EmptyRapidUpmLathe = false, EmptyTCTimeLathe = false;
  // The "3 Axis" Recalc button is disabled after any error.
  bool DisableRecalcTime = false;
};

EstimateResult EstimateTime(const EstimateInput& input);

// The walk of an estimate of either kind: a mill times the holes of every
// drilling cycle but the turning cycles G70..G72, a lathe those of all of
// them; a lathe's U, V and W words move the tool.
WalkerOptions EstimateWalkerOptions(bool lathe);

// A setting typed into one of the pages' fields, as a number: blanks around
// it are allowed, the rest must be one finite number ('.' or `separator`).
bool SettingNumber(std::string_view text, double& value, char separator = '.');

// "   12.500 (12 min 30.0 sec)": minutes in nine places, then the minutes and
// seconds; whole minutes only when there are any.
std::string FormatTotalTime(double minutes, const EstimateTexts& texts, char separator = '.');

}  // namespace corvelle::analysis
