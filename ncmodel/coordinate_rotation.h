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

}  // namespace corvelle
