/*
 * Builds the line naming an unconverted block, picking its comment opener and closer by the output
 * file type and ending it with a row of stars.
 */
#include "analysis/not_converted_line.h"

#include "ncmodel/nc_context.h"

namespace corvelle::analysis {

namespace {
constexpr std::string_view kStars = " ***********";
}  // namespace

std::string NotConvertedLine(int outputFileType, const ConversionTexts& texts,
                             std::string_view what) {
  switch (outputFileType) {
    case FileTypeAptCl:
      return "$$ " + texts.NotConverted + std::string(what) + std::string(kStars);
    case FileTypeConversational:
      return ";( " + texts.NotConverted + std::string(what) + std::string(kStars) + ")";
    default:
      // Any other file type, G-code included, takes this parenthesised form.
      return "( " + texts.NotConverted + BracketParentheses(what) + std::string(kStars) + ")";
  }
}

}  // namespace corvelle::analysis
