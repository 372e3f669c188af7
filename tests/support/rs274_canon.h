#pragma once
// LinuxCNC's stand-alone interpreter `rs274` as an independent reading of a
// G-code program: what a real control would do with it, move by move. Tests
// compare our readers, walker, drawings and converted programs with it where
// it is installed (Debian's linuxcnc-uspace) and skip where it is not.
#include <string>
#include <string_view>
#include <vector>

namespace corvelle::testing {

struct CanonMove {
  enum class Kind { Traverse, Feed, Arc, Dwell };
  Kind Type = Kind::Traverse;
  // Where the move ends, in machine coordinates (the interpreter's program
  // position plus its G5x and G92/G52 offsets, in millimetres whatever the
  // units in force) and in the program coordinates it printed.
  double End[3] = {0.0, 0.0, 0.0};
  double ProgramEnd[3] = {0.0, 0.0, 0.0};
  // Arcs: the centre in machine coordinates (the plane's two axes; the
  // third is the end's), the plane (17, 18, 19) and the turn: > 0 counter-
  // clockwise, < 0 clockwise, seen as the plane's G2/G3 is.
  double Centre[3] = {0.0, 0.0, 0.0};
  int Plane = 17;
  int Turn = 0;
  double Seconds = 0.0;  // dwells
};

struct Rs274Run {
  bool Ran = false;  // the interpreter was found and started
  std::vector<CanonMove> Moves;
  std::string Error;  // the interpreter's own message when it stopped on an error
  std::string Canon;  // its whole output, for a failure message
};

// True where /usr/bin/rs274 (or `rs274` on PATH) can be run.
bool Rs274Installed();

// Work offsets G54..G59 (Value[0] is G54), X, Y, Z in millimetres.
struct Rs274WorkOffsets {
  double Value[6][3] = {};
};

// Runs the program (any line breaks) through rs274 in batch mode, with a tool
// table holding tools 1..99 so that tool changes pass, and collects its
// motion. A program without a "%" or M2/M30 end is run as it stands. With
// `offsets` the interpreter's parameter file holds them.
Rs274Run RunRs274(std::string_view program);
Rs274Run RunRs274WithOffsets(std::string_view program, const Rs274WorkOffsets& offsets);

}  // namespace corvelle::testing
