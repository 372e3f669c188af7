#pragma once
// The pieces of work measured over a whole program, each the way the
// program runs it when a user asks for it: the G-code reader handing its
// records to a sink, the backplot's build, the analysis pass, the conversions
// to G-code and to DXF and the preview picture.
#include <map>
#include <string>
#include <string_view>

namespace corvelle::bench {

using Figures = std::map<std::string, double>;

enum class WorkKind { Reader, Backplot, Analysis, Conversion, DxfConversion, Preview, Tokenizer };

struct WorkCase {
  WorkKind Kind;
  const char* Name;
};

// Named as their benchmarks are: "<name>/crlf" and "<name>/lf".
inline constexpr WorkCase kWorkCases[] = {
    {WorkKind::Reader, "BM_GCodeReaderSinkWholeProgram"},
    {WorkKind::Backplot, "BM_BackplotBuildWholeProgram"},
    {WorkKind::Analysis, "BM_AnalysisPassWholeProgram"},
    {WorkKind::Conversion, "BM_GCodeConversionWholeProgram"},
    {WorkKind::DxfConversion, "BM_DxfConversionWholeProgram"},
    {WorkKind::Preview, "BM_PreviewWholeProgram"},
    {WorkKind::Tokenizer, "BM_TokenizerWholeProgram"},
};

// Runs the case named `name` once over the program in `file` in this
// process and prints its figures: "seconds" and "cpu_seconds" of the work
// alone, "peak_bytes" of memory it took at its peak beyond the process with
// the text mapped, "text_bytes", and figures of the case's own ("records",
// "path_bytes", "whole", ...). The reader, the backplot, the preview and
// the tokenizer run a second time in the same process: "warm_seconds" and
// "warm_cpu_seconds".
// Returns the process' exit code: 0, 2 for an unknown case, 3 for a file
// that cannot be read.
int RunWorkCase(std::string_view name, const std::string& file);

}  // namespace corvelle::bench
