#pragma once
// A machine's end of data (its receive stop command) as the line carries it,
// both ways: what a receive looks for, and what goes back to the control
// once it came.
//
// An ASCII machine's sequence stands as typed. An EIA machine's is read as
// the user means it:
//   "%"            typed: the tape's end of record, EIA 0x0B (the "%" typed,
//                  0x25, is itself an EIA code: the letter V)
//   "M30", "M2"    typed, a whole word (a capital letter and its number):
//                  its EIA codes, 54 13 20 and 54 02
//   54 13 20       given as EIA codes (the codes of M, 3 and 0): as given
//   other text     its EIA codes when it is not all EIA codes already and
//                  every character has one; else as it stands
//
// Sent back to a control that uses Xon/Xoff, an EIA sequence that carries
// 0x11 or 0x13 would start or stop the control's output: M30 in EIA codes,
// 54 13 20, holds 0x13, the code of "3" and the control's XOFF, and the
// next program would never leave the control. Such a sequence is not sent
// back (the user is told); any other goes back as the line carries it:
//   EIA, Xon/Xoff, "M30" or 54 13 20   nothing
//   EIA, Xon/Xoff, "%"                 0B
//   EIA, no flow control, "M30"        54 13 20
//   ASCII, Xon/Xoff, "M30"             M30

#include <QByteArray>

namespace corvelle::dnc {

QByteArray EndOfDataOnTheLine(const QByteArray& sequence, bool eia);

// What goes back to the control when its end of data came: empty when
// nothing may (see above). `xonXoff`: the line uses software flow control.
QByteArray EndOfDataAnswer(const QByteArray& sequence, bool eia, bool xonXoff);

}  // namespace corvelle::dnc
