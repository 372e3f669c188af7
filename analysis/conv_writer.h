#pragma once
// The conversational writer of the converter: turns the motion records of a
// G-code (case 7) or APT CL (case 8) program into a conversational program:
// BEGIN PGM, L, CC and C lines, CYCL DEF placeholders, TOOL CALL, LBL and
// CALL LBL, M functions and ';' comments, closed by END PGM.
#include "analysis/conversion_text.h"

namespace corvelle::analysis {

void WriteConversational(const WriterInput& input, TextSink& sink);

}  // namespace corvelle::analysis
