#pragma once
// The APT CL writer of the converter: turns the motion records of a G-code
// (case 4) or conversational (case 5) program into cutter-location
// statements, one a line: PARTNO, GOTO/, CIRCLE/, CYCLE/, LOADTL/ and the
// rest, closed by FINI.
#include <cstddef>
#include <span>

#include "analysis/conversion_text.h"

namespace corvelle::analysis {

void WriteAptCl(const WriterInput& input, TextSink& sink);

// The tool-length offset number that belongs to the tool change in record
// `index`: the H of the first later G43 block with an H word, before the next
// tool change and before the last record; -1 when there is none.
double FindOffsetAfterToolChange(std::span<const CorvelleExportRecMemory> records,
                                 std::size_t index);

}  // namespace corvelle::analysis
