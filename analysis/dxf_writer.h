#pragma once
// The DXF writer of the converter: draws the tool path of G-code (case 10),
// APT CL (case 11) or conversational (case 12) records as an ASCII DXF
// ENTITIES section: a LINE per straight feed move, an ARC per circular move,
// a POINT per drilled hole, tool-axis lines where the program gives a tool
// axis, and 999 comments for the source name and copied source lines.
#include "analysis/conversion_text.h"

namespace corvelle::analysis {

void WriteDxf(const WriterInput& input, TextSink& sink);

}  // namespace corvelle::analysis
