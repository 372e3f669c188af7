#pragma once
// The G68 rotation pass: after reading, the motion records between G68 and
// G69 are rotated about the programmed centre by the programmed angle.
#include <cstddef>
#include <vector>

#include "ncmodel/motion_record.h"

namespace corvelle {

// Rotates the records from `first` to the end. A G68 record gives the angle
// only through an R word of its own block (an R left over from an arc is not
// an angle): without one the rotation stays off and the record gets
// ErrorBits::RotationWithoutAngle.
void ApplyCoordinateRotation(std::vector<CorvelleExportRecMemory>& records, std::size_t first);

// The pass over a program read in chunks: the modal state the pass keeps
// (plane, motion mode, rotation in force) carries from one chunk to the next.
struct CoordinateRotationState {
  int Plane = 17;
  double Mode = UnsetValue;
  double Angle = UnsetValue;
  double Centre1 = UnsetValue, Centre2 = UnsetValue;
  bool On = false;
};
void ApplyCoordinateRotation(std::vector<CorvelleExportRecMemory>& records, std::size_t first,
                             CoordinateRotationState& state);

// Turns the point (a, b) of a plane about (c1, c2) by `degrees`
// (counter-clockwise from the plane's first axis towards its second), as the
// pass turns the records.
void RotateAboutCentre(double& a, double& b, double c1, double c2, double degrees);

}  // namespace corvelle
