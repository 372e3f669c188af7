#pragma once
// Timing of feed moves on a lathe running at constant surface speed (G96):
// the spindle speed rises as the tool nears the centre until it reaches the
// maximum speed, and with feed per revolution the feed in length per minute
// follows the speed.
#include "ncmodel/motion_record.h"

namespace corvelle::analysis {

// Speed factors: rpm = K * S / X (12/pi and 1000/pi, rounded as the
// control's documentation prints them).
inline constexpr double kSpeedFactorEnglish = 3.8197;
inline constexpr double kSpeedFactorMetric = 318.31;
// An X this close to where the spindle reaches its limit counts as that X.
inline constexpr double kNearAxisX = 0.00001;
// Degrees to radians as the estimate has always converted them.
inline constexpr double kDegToRad = 0.01745329;

// Error flags of the estimate that these routines may raise.
inline constexpr unsigned kErrorFeedRate = 4;
inline constexpr unsigned kErrorNoMaxRpm = 8;

// Lowest and highest spindle speed met; -1 where none was found.
struct SpeedRange {
  double Low = -1.0;
  double High = -1.0;
  bool Empty() const { return Low < 0.0 || High < 0.0; }
  // Takes the other range's speeds where they lie outside this one.
  void Widen(const SpeedRange& other);
};

// Two points: where the move starts (1) and where it ends (2). Y is ignored.
struct CssSegment {
  double X1 = 0.0, Y1 = 0.0, Z1 = 0.0;
  double X2 = 0.0, Y2 = 0.0, Z2 = 0.0;
};

struct CssMode {
  double MaxRpm = UnsetValue;  // none: the largest double
  bool FeedPerRevolution = false;
  bool Metric = false;
  // X positions are radii (the program's X diameters were halved when it was
  // read): the speed is worked out at twice X, the diameter cut.
  bool RadiusX = false;
};

// Minutes for one straight feed move; `range` receives the segment's speeds.
// Raises kErrorNoMaxRpm (no time) without a maximum speed and
// kErrorFeedRate (that part adds no time) for a feed not above 0.
double CssSegmentTime(const CorvelleExportRecMemory& record, const CssSegment& segment,
                      const CssMode& mode, unsigned& errors, SpeedRange& range);

// One circular move on two axes (0 X, 1 Y, 2 Z): the point at angle t is
// (CentreA + Radius cos t, CentreB + Radius sin t) on (First, Second), the
// remaining axis standing at Third. Chords of one degree (a fifth of the
// sweep for arcs under one degree) run from the start angle in the move's
// direction (+1 counterclockwise from First towards Second, -1 clockwise)
// over the whole sweep, and are timed by their X and Z. Returns minutes;
// each chord's speeds widen `estimateRange` while kErrorFeedRate is not set.
struct CssArc {
  double CentreA = 0.0, CentreB = 0.0, Radius = 0.0;
  double StartAngle = 0.0;  // degrees, of the start point
  double Sweep = 0.0;       // degrees, > 0
  int Direction = 1;
  int First = 0, Second = 2;  // a lathe's X/Z unless told otherwise
  double Third = 0.0;
};
double CssArcTime(const CorvelleExportRecMemory& record, const CssArc& arc, const CssMode& mode,
                  unsigned& errors, SpeedRange& estimateRange);

}  // namespace corvelle::analysis
