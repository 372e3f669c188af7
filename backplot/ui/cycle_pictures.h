#pragma once
// The small pictures beside the setup dialog's cycle boxes: how the tool moves
// in each canned cycle (rapid dashed, feed solid, dwell a dot, spindle stop a
// square, shift an arrow), drawn for this program.
#include <QPixmap>

namespace corvelle::backplot {

// The picture of the cycle G`gCode` (73, 74, 76, 81 .. 89), `size` pixels
// square; an empty picture for any other code.
QPixmap CyclePicture(int gCode, int size);

}  // namespace corvelle::backplot
