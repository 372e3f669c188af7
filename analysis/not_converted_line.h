#pragma once
// The line that names a block for the user in an output's own comment form,
// beginning "Not converted: " as every writer's named blocks do:
//   G-code           ( Not converted: G16 ***********)
//   APT CL           $$ Not converted: G16 ***********
//   conversational   ;( Not converted: G16 ***********)
// A G-code block quoted inside the parentheses has its own parentheses
// written as brackets, so that it cannot end the comment early. An APT CL
// line longer than the card still has to go through WithinCardColumns.
#include <string>
#include <string_view>

#include "analysis/conversion_text.h"

namespace corvelle::analysis {

std::string NotConvertedLine(int outputFileType, const ConversionTexts& texts,
                             std::string_view what);

}  // namespace corvelle::analysis
