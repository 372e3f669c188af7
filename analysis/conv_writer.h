#pragma once
// The conversational writer of the converter: turns the motion records of a
// G-code (case 7) or APT CL (case 8) program into a conversational program:
// BEGIN PGM, L, CC and C lines, CYCL DEF placeholders, TOOL CALL, LBL and
// CALL LBL, M functions and ';' comments, closed by END PGM.
#include <cstddef>
#include <span>

#include "analysis/conversion_text.h"

namespace corvelle::analysis {

void WriteConversational(const WriterInput& input, TextSink& sink);

// The spindle speed that follows the tool change in record `index`: S of the
// first later record with an S word, before the next tool change and before
// the last record; -1 when there is none.
double FindSpeedAfterToolChange(std::span<const CorvelleExportRecMemory> records,
                                std::size_t index);

}  // namespace corvelle::analysis
