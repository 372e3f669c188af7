#pragma once
// Conversions for the converter tests: a program text in, the output lines out.
#include <string>
#include <string_view>
#include <vector>

#include "analysis/conversion_cases.h"
#include "analysis/conversion_check.h"
#include "analysis/conversion_text.h"
#include "analysis/program_run.h"

namespace corvelle::analysis::testing {

inline constexpr std::string_view kSourcePath = "/home/user/parts/bracket.nc";

// Lines joined with CR LF, no break after the last one (as an editor holds them).
inline std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (const std::string_view l : lines) {
    if (!text.empty()) text += "\r\n";
    text += l;
  }
  return text;
}

// The output split at CR LF; a final CR LF gives no extra empty line.
inline std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      out.emplace_back(text.substr(start));
      break;
    }
    out.emplace_back(text.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

inline ConversionRequest Request(int fileType, int kind, const std::string& text,
                                 ConversionSettings settings = {}) {
  ConversionRequest request;
  request.FileType = fileType;
  request.OutputKind = kind;
  request.Text = text;
  request.Settings = settings;
  request.SourceName = std::string(kSourcePath);
  return request;
}

inline std::vector<std::string> Convert(int fileType, int kind, const std::string& text,
                                        ConversionSettings settings = {}) {
  return SplitCrLf(RunConversion(Request(fileType, kind, text, settings)).Text);
}

// Runs a writer over hand-made records whose source is `text`.
template <class Writer>
std::vector<std::string> WriteRecords(Writer writer,
                                      const std::vector<CorvelleExportRecMemory>& records,
                                      const std::string& text, int conversionCase, int kind = 0,
                                      bool comments = false) {
  static const ConversionTexts texts;
  const TextSourceLines source(text);
  WriterInput input;
  input.Records = records;
  input.Source = &source;
  input.SourceName = std::string(kSourcePath);
  input.Texts = &texts;
  input.OutputKind = kind;
  input.Comments = comments;
  input.ConversionCase = conversionCase;
  StringTextSink sink;
  writer(input, sink);
  return SplitCrLf(sink.Text());
}

// A record as the readers leave an untouched one: values unset.
inline CorvelleExportRecMemory BlankRecord(int line) {
  CorvelleExportRecMemory r;
  r.Line = line;
  r.SequenceNumber = r.Feed = r.Speed = r.Tool = UnsetValue;
  r.U = r.V = r.W = r.R = r.Subprogram = r.P = UnsetValue;
  r.CycleZ = r.CycleL = r.Q = r.WorkOffset = r.OffsetNumber = UnsetValue;
  return r;
}

// A program as the conversion reads it: a G-code source with its settings
// (`runCalls`: its calls followed, as a control runs them), any other with
// its own reader.
inline ProgramReading SourceReading(int fileType, const std::string& text,
                                    const ConversionSettings& settings = {},
                                    bool runCalls = false) {
  ProgramReading reading{text, NcContext{}};
  reading.Context.SetFileType(fileType);
  if (fileType == FileTypeGCode) {
    reading.Options = ConversionReaderOptionsFor(text, reading.Context, settings);
    if (runCalls) reading.Options &= ~ReaderOptionBits::ConversionMode;
    reading.DecimalsAxis = settings.DecimalsAssumed;
  }
  return reading;
}

// An output of `kind` as the check reads it back: a G-code output as a
// control set for its centre form reads it (`runCalls`: its calls followed).
inline ProgramReading OutputReading(int kind, const std::string& text,
                                    const NcContext& context = NcContext{}, bool runCalls = false) {
  const int fileType = kind == OutputAptCl            ? FileTypeAptCl
                       : kind == OutputConversational ? FileTypeConversational
                                                      : FileTypeGCode;
  ProgramReading reading{text, context};
  reading.Context.SetFileType(fileType);
  if (fileType == FileTypeGCode) {
    ConversionSettings s;
    s.ArcOverride = kind == OutputGCodeAbsolute ? ArcOverrideAbsolute : ArcOverrideRelative;
    reading.Options = ConversionReaderOptionsFor(text, reading.Context, s);
    if (runCalls) reading.Options &= ~ReaderOptionBits::ConversionMode;
  }
  return reading;
}

// A program's records as ReadProgram hands them over, kept.
class RecordList final : public MotionRecordSink {
 public:
  std::vector<CorvelleExportRecMemory> Records;
  bool TakeRecords(const CorvelleExportRecMemory* records, std::size_t count) override {
    Records.insert(Records.end(), records, records + count);
    return true;
  }
};
inline std::vector<CorvelleExportRecMemory> RecordsOf(const ProgramReading& reading) {
  RecordList list;
  ReadProgram(reading, list);
  return std::move(list.Records);
}

// A program's run, kept whole.
class StepList final : public StepSink {
 public:
  std::vector<RunStep> Steps;
  void Take(const RunStep& step) override { Steps.push_back(step); }
};
inline std::vector<RunStep> StepsOf(const ProgramReading& reading, int decimals = 4) {
  StepList list;
  RecordRun run(list, RunWalkerOptions(reading.Options), ToleranceForDecimals(decimals).Position);
  ReadProgram(reading, run);
  run.Finish();
  return std::move(list.Steps);
}

// The differences of two runs as the check's notes say them, one a line
// (empty: none), with the source line of each.
inline std::string DifferencesText(const std::vector<RunDifference>& differences,
                                   int decimals = 4) {
  const CheckTexts words;
  std::string text;
  for (const RunDifference& d : differences)
    text +=
        "line " + std::to_string(d.SourceLine) + ": " + DifferenceText(words, d, decimals) + "\n";
  return text;
}

inline std::string RunsDifference(const ProgramReading& source, const ProgramReading& output,
                                  int decimals = 4) {
  return DifferencesText(CompareProgramRuns(source, output, decimals), decimals);
}

// The same of the path alone: where the moves go and how, and the holes,
// not what they cut with.
inline std::string PathDifference(const ProgramReading& source, const ProgramReading& output,
                                  int decimals = 4) {
  std::vector<RunDifference> path;
  for (const RunDifference& d : CompareProgramRuns(source, output, decimals))
    if (d.What < RunAspect::FeedMode) path.push_back(d);
  return DifferencesText(path, decimals);
}

}  // namespace corvelle::analysis::testing
