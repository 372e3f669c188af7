/*
 * Turns motion records about a programmed centre in the working plane while a G68 rotation is in
 * force. One forward pass follows the plane (G17/G18/G19), the motion mode (G0..G3) and the
 * rotation (G68 on, G69 off) record by record. Each motion record's end point, and for arcs its I,
 * J, K centre, is rotated in place. Because the pass state lives in CoordinateRotationState, a
 * program read in chunks can pass the same state to each call and continue where the last chunk
 * ended.
 */
#include "ncmodel/coordinate_rotation.h"

#include <cmath>

#include "ncmodel/arc_geometry.h"

namespace corvelle {

namespace {

// Programs were checked against this shortened factor; keep it.
constexpr double kRadPerDeg = 0.017453293;

// Shifts the point to the centre, rotates it and shifts it back. Example: (11, 0) about (10, 0) by
// 90 degrees gives da 1, db 0, so a 10 and b 1.
void Rotate(double& a, double& b, double c1, double c2, double cosPhi, double sinPhi) {
  const double da = a - c1;
  const double db = b - c2;
  a = cosPhi * da - sinPhi * db + c1;
  b = sinPhi * da + cosPhi * db + c2;
}

}  // namespace

void RotateAboutCentre(double& a, double& b, double c1, double c2, double degrees) {
  const double phi = degrees * kRadPerDeg;
  Rotate(a, b, c1, c2, std::cos(phi), std::sin(phi));
}

// A fresh state each call: plane 17, no mode, rotation off.
void ApplyCoordinateRotation(std::vector<CorvelleExportRecMemory>& records, std::size_t first) {
  CoordinateRotationState state;
  ApplyCoordinateRotation(records, first, state);
}

void ApplyCoordinateRotation(std::vector<CorvelleExportRecMemory>& records, std::size_t first,
                             CoordinateRotationState& state) {
  int& plane = state.Plane;
  double& mode = state.Mode;
  double& angle = state.Angle;
  double& c1 = state.Centre1;
  double& c2 = state.Centre2;
  bool& on = state.On;
  for (std::size_t n = first; n < records.size(); ++n) {
    CorvelleExportRecMemory& r = records[n];
    if (r.GCodes & GCodeBits::G17)
      plane = 17;
    else if (r.GCodes & GCodeBits::G18)
      plane = 18;
    else if (r.GCodes & GCodeBits::G19)
      plane = 19;
    // A G68 without its own R switches the rotation off rather than keep an older angle.
    if (r.GCodes2 & GCode2Bits::G68) {
      if (r.Letters & LetterBits::Of('R')) {
        angle = r.R;
        c1 = r.RotationCentre1;
        c2 = r.RotationCentre2;
        on = true;
      } else {
        r.Errors |= ErrorBits::RotationWithoutAngle;
        on = false;
      }
    }
    // Tested after G68, so G69 in the same block wins.
    if (r.GCodes2 & GCode2Bits::G69) on = false;
    if (r.GCodes & GCodeBits::G0)
      mode = 0;
    else if (r.GCodes & GCodeBits::G1)
      mode = 1;
    else if (r.GCodes & GCodeBits::G2)
      mode = 2;
    else if (r.GCodes & GCodeBits::G3)
      mode = 3;
    if (!on || IsUnset(angle) || IsUnset(c1) || IsUnset(c2) || !IsMotionRecord(r, mode)) continue;
    const double phi = angle * kRadPerDeg;
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    const bool arc = mode == 2 || mode == 3;
    const PlaneAxes ax = AxesOfPlane(plane);
    // Only the plane's two axes turn; the third keeps its value.
    ArcPoint end{r.X, r.Y, r.Z};
    Rotate(end[ax.First], end[ax.Second], c1, c2, cosPhi, sinPhi);
    r.X = end.X;
    r.Y = end.Y;
    r.Z = end.Z;
    // The centre fields are turned like a point, about the same centre.
    if (arc) {
      ArcPoint centre{r.I, r.J, r.K};
      Rotate(centre[ax.First], centre[ax.Second], c1, c2, cosPhi, sinPhi);
      r.I = centre.X;
      r.J = centre.Y;
      r.K = centre.Z;
    }
  }
}

}  // namespace corvelle
