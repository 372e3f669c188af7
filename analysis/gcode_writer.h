#pragma once
// The G-code writer of the converter: writes a G-code program from the motion
// records of a G-code (case 1), APT CL (case 2) or conversational (case 3)
// document. G-code input is copied line by line and only its arc blocks are
// written anew with the chosen arc-centre form (output kind 0: I/J/K relative
// to the start point, 1: absolute, 2: R); the other inputs are written
// entirely from the records.
#include "analysis/conversion_text.h"

namespace corvelle::analysis {

// Output kinds of the G-code writer.
inline constexpr int kGCodeRelativeCentres = 0;
inline constexpr int kGCodeAbsoluteCentres = 1;
inline constexpr int kGCodeRadiusWords = 2;

// Writes the whole program into `sink`.
void WriteGCode(const WriterInput& input, TextSink& sink);

}  // namespace corvelle::analysis
