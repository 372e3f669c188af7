#pragma once
// The G and M codes a mill or lathe program may carry, each with what it
// does to the block it stands on. The reader, the writers, the drawing and
// the estimate all go by this one table: a code is either a motion, a modal
// setting, a code whose axis words are no move in the modal motion (offset
// data, a reference return, a coordinate setting, a dwell), or a code no
// output models. A block holding one of the last two kinds never moves the
// tool in the modal motion; a block with a code no output models is copied,
// inserted or named by every output, never read as a move.
//
// A code the table does not hold is one no output models: what no rule
// knows is never guessed to be harmless.
#include <cstdint>

namespace corvelle {

enum class CodeKind : std::uint8_t {
  Motion,       // G0..G3, the drilling cycles: its axis words move the tool
  Modal,        // a setting (plane, units, modes, offsets called, M functions)
  WordsNoMove,  // its axis words are data or a via point, never a move
  Unmodelled,   // no output models it: the block is copied, inserted or named
};

// The kind of G `value` on a lathe (`lathe`) or a mill. A value with more
// than one decimal, or one no table row names, is Unmodelled.
CodeKind GCodeKind(double value, bool lathe);

// The kind of M `value`: every M code is a setting or a call (Modal).
CodeKind MCodeKind(double value);

// One row of the table, for the tests and for anyone listing the codes.
struct CodeRow {
  double Value;
  CodeKind Mill;
  CodeKind Lathe;
};
// The G rows, in ascending order, and their count.
const CodeRow* GCodeRows(int& count);

}  // namespace corvelle
