#pragma once
// The APT CL writer of the converter: turns the motion records of a G-code
// (case 4) or conversational (case 5) program into cutter-location
// statements, one a line: PARTNO, GOTO/, CIRCLE/, CYCLE/, LOADTL/ and the
// rest, closed by FINI.
#include "analysis/conversion_text.h"

namespace corvelle::analysis {

void WriteAptCl(const WriterInput& input, TextSink& sink);

}  // namespace corvelle::analysis
