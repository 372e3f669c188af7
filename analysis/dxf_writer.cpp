#include "analysis/dxf_writer.h"

#include <cmath>
#include <string>

#include "analysis/record_walk.h"
#include "analysis/writer_words.h"
#include "ncmodel/arc_geometry.h"

namespace corvelle::analysis {
namespace {

// Every value: four decimals, left-aligned in ten characters.
constexpr int kValueDecimals = 4;
// An arc is drawn from its centre, radius and two angles, so their rounding
// moves its ends: with six decimals for the lengths and nine for the angles
// the ends of an arc of 40 m radius stay within a micrometre of the points
// the program gives (four decimals of a degree moved them by up to 0.06 mm).
constexpr int kArcLengthDecimals = 6;
constexpr int kArcAngleDecimals = 9;
constexpr int kValueWidth = 10;
constexpr int kLayerWidth = 8;
constexpr double kDefaultLayer = 1.0;

struct Point3 {
  double V[3] = {0.0, 0.0, 0.0};
  bool AllSet() const { return !IsUnset(V[0]) && !IsUnset(V[1]) && !IsUnset(V[2]); }
};

class DxfWriter {
 public:
  DxfWriter(const WriterInput& in, TextSink& sink) : in_(in), sink_(sink) {
    for (double& v : toolAxisEnd_.V) v = UnsetValue;
    for (double& v : lastToolAxisEnd_.V) v = UnsetValue;
  }

  void Run() {
    text_.clear();
    Pair(" 0", "SECTION");
    Pair(" 2", "ENTITIES");
    Pair(" 999", in_.Texts->ConvertedFrom + in_.SourceName);
    if (!in_.Notice.empty()) Pair(" 999", in_.Notice);
    sink_.Write(text_);
    WalkRecords(in_.Reading, in_.Records, WriterWalkerOptions(in_.ReadOptions),
                [&](const ResolvedMove& move, std::size_t) { Record(move); });
    sink_.Write(" 0\r\nENDSEC\r\n 0\r\nEOF\r\n");
  }

 private:
  void Pair(std::string_view code, std::string_view value) {
    text_.append(code);
    text_ += kCrLf;
    text_.append(value);
    text_ += kCrLf;
  }
  void Value(std::string_view code, double value, int decimals = kValueDecimals) {
    text_.append(code);
    text_ += kCrLf;
    AppendPaddedFixed(text_, value, decimals, kValueWidth);
    text_ += kCrLf;
  }
  void Layer(double tool) {
    text_ += " 8\r\n";
    AppendPaddedFixed(text_, IsUnset(tool) ? kDefaultLayer : tool, 0, kLayerWidth);
    text_ += kCrLf;
  }
  void LineEntity(const Point3& from, const Point3& to, double tool) {
    if (!from.AllSet() || !to.AllSet()) return;  // never an unset value in the drawing
    Pair(" 0", "LINE");
    Layer(tool);
    Value(" 10", from.V[0]);
    Value(" 20", from.V[1]);
    Value(" 30", from.V[2]);
    Value(" 11", to.V[0]);
    Value(" 21", to.V[1]);
    Value(" 31", to.V[2]);
  }
  Point3 PositionPoint() const { return {{position_.V[0], position_.V[1], position_.V[2]}}; }

  void Record(const ResolvedMove& move) {
    const CorvelleExportRecMemory& r = *move.Record;
    text_.clear();
    if (in_.Comments) {
      EchoSourceLines(in_, echo_, r, [&](std::string_view line) {
        text_.clear();
        Pair(" 999", line);
        sink_.Write(text_);
      });
      text_.clear();
    }
    const bool motion = move.Moves;
    plane_ = move.Plane;
    // The motion mode and the cycle in force, from the walk; before the
    // program names a motion code nothing is drawn (the way is unknown).
    motionMode_ = WrittenMotionMode(move, UnsetValue);
    inCycle_ = move.Cycle.Code != 0;
    if (motion) {
      position_ = AxisSix::Walked(move);
      const double uvw[3] = {r.U, r.V, r.W};
      for (int a = 0; a < 3; ++a)
        toolAxisEnd_.V[a] =
            IsUnset(uvw[a]) || IsUnset(position_.V[a]) ? UnsetValue : position_.V[a] + uvw[a];
    }
    if (motionMode_ == 0 || motionMode_ == 1) {
      Straight(r, motion);
    } else if ((motionMode_ == 2 || motionMode_ == 3) && motion) {
      Arc(move, r.Tool);
      // An arc is drawn from where the tool was: the first straight move
      // after it must be drawn too.
      firstStraightPending_ = false;
      start_ = PositionPoint();
    }
    if (!text_.empty()) sink_.Write(text_);
  }

  void Straight(const CorvelleExportRecMemory& r, bool motion) {
    if (firstStraightPending_ || motionMode_ == 0) {
      firstStraightPending_ = false;
      start_ = PositionPoint();
      lastToolAxisEnd_ = toolAxisEnd_;
      if (!inCycle_) return;
    }
    if (!motion) return;
    const Point3 end = PositionPoint();
    LineEntity(start_, end, r.Tool);
    if (toolAxisEnd_.AllSet() && lastToolAxisEnd_.AllSet()) {
      Pair(" 999", "UVW (Tool axis)");
      LineEntity(end, toolAxisEnd_, r.Tool);
      LineEntity(lastToolAxisEnd_, toolAxisEnd_, r.Tool);
      Pair(" 999", "End UVW");
      lastToolAxisEnd_ = toolAxisEnd_;
    }
    start_ = end;
    if (inCycle_) {
      Pair(" 0", "POINT");
      Pair(" 8", "CYCLE");
      if (!end.AllSet()) return;
      Value(" 10", end.V[0]);
      Value(" 20", end.V[1]);
      Value(" 30", end.V[2]);
    }
  }

  // The arc as the walker resolved it (centre, radius and sweep in the
  // plane's own sense), drawn in the plane's object coordinates: G17 X/Y,
  // G18 X/Z seen along -Y, G19 Y/Z seen along +X. An ARC runs
  // counter-clockwise from group 50 to group 51 in those coordinates.
  void Arc(const ResolvedMove& move, double tool) {
    if (!move.ArcValid) return;  // no arc can be drawn about an unset centre
    // The object axes (u, v) and the elevation: the third axis, seen from
    // the extrusion direction.
    int u = 0, v = 1;
    double elevation = move.End[2];
    if (plane_ == 18) {
      v = 2;
      elevation = IsUnset(move.End[1]) ? UnsetValue : 0.0 - move.End[1];  // no "-0"
    } else if (plane_ == 19) {
      u = 1, v = 2;
      elevation = move.End[0];
    }
    for (double value : {move.Start[u], move.Start[v], elevation})
      if (IsUnset(value)) return;
    const double cu = move.Centre[u], cv = move.Centre[v];
    const double startAngle = VectorAngleDeg(move.Start[u] - cu, move.Start[v] - cv);
    const double endAngle = VectorAngleDeg(move.End[u] - cu, move.End[v] - cv);
    // A start or end on the centre gives no direction: nothing to draw.
    if (startAngle == kNoAngle || endAngle == kNoAngle) return;
    // The walker's sweep turns counter-clockwise in the plane's own axes for
    // G3; G18's own axes (Z, X) are the object axes (X, Z) mirrored, so
    // there G2 is the counter-clockwise one.
    const bool clockwise = motionMode_ == 2;
    const bool counterClockwiseInObject = plane_ == 18 ? clockwise : !clockwise;
    if (plane_ == 18) Pair("999", "G18 PLANE");
    if (plane_ == 19) Pair("999", "G19 PLANE");
    Pair(" 0", "ARC");
    Layer(tool);
    Value(" 10", cu, kArcLengthDecimals);
    Value(" 20", cv, kArcLengthDecimals);
    Value(" 30", elevation, kArcLengthDecimals);
    Value(" 40", move.Radius, kArcLengthDecimals);
    Value(" 50", counterClockwiseInObject ? startAngle : endAngle, kArcAngleDecimals);
    Value(" 51", counterClockwiseInObject ? endAngle : startAngle, kArcAngleDecimals);
    if (plane_ == 18 || plane_ == 19) {
      Value(" 210", plane_ == 19 ? 1.0 : 0.0);
      Value(" 220", plane_ == 18 ? -1.0 : 0.0);
      Value(" 230", 0.0);
    }
  }

  const WriterInput& in_;
  TextSink& sink_;
  std::string text_;
  double motionMode_ = UnsetValue;
  int plane_ = 17;
  bool inCycle_ = false;
  bool firstStraightPending_ = true;
  AxisSix position_;
  Point3 start_;
  Point3 toolAxisEnd_;
  Point3 lastToolAxisEnd_;
  SourceEcho echo_;
};

}  // namespace

void WriteDxf(const WriterInput& input, TextSink& sink) { DxfWriter(input, sink).Run(); }

}  // namespace corvelle::analysis
