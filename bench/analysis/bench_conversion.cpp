// The converter over the generated program: each writer alone over records
// read once (bytes of output per second), the whole conversion, reader
// included, on the program with CR LF and with LF line breaks, and the
// conversions from the APT CL and conversational programs written from it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "analysis/aptcl_writer.h"
#include "analysis/conv_writer.h"
#include "analysis/conversion_cases.h"
#include "analysis/dxf_writer.h"
#include "analysis/gcode_writer.h"
#include "bench_support.h"
#include "ncmodel/gcode_reader.h"
#include "ncmodel/line_break_form.h"

namespace {

using corvelle::CorvelleExportRecMemory;
namespace an = corvelle::analysis;

// Loaded on the first call and kept in a function-local static, so every benchmark here shares one
// copy; each caller reaches it before its timed loop starts, so the load is never part of a
// timing.
const std::string& ProgramText() {
  static const std::string text = corvelle::bench::LoadBenchProgram();
  return text;
}

// Reads the program into motion records once, with the reader options the converter uses
// (automatic arc override), so the writer benchmarks below time writing alone and not the reader.
const std::vector<CorvelleExportRecMemory>& ProgramRecords() {
  static const std::vector<CorvelleExportRecMemory> records = [] {
    std::vector<CorvelleExportRecMemory> out;
    corvelle::GCodeReadRequest request;
    request.Text = ProgramText();
    request.Options = an::ConversionReaderOptions(an::ArcOverrideAuto, false);
    corvelle::BuildMotionRecords(corvelle::NcContext(), request, out);
    return out;
  }();
  return records;
}

// Sets up one WriterInput over the shared records and the source lines before the loop; only
// `writer(input, sink)` and the sink's setup run per iteration, and each iteration writes into a
// new, empty sink.
template <class Writer>
void RunWriter(benchmark::State& state, Writer writer, int conversionCase, int kind) {
  // Static, so the conversion texts are built once and shared by every writer benchmark that uses
  // this instantiation.
  static const an::ConversionTexts texts;
  const auto& records = ProgramRecords();
  const an::TextSourceLines source(ProgramText());
  an::WriterInput input;
  input.Records = records;
  input.Source = &source;
  input.SourceName = "bench.nc";
  input.Texts = &texts;
  input.OutputKind = kind;
  input.ConversionCase = conversionCase;
  std::size_t bytes = 0;
  for (auto _ : state) {
    an::StringTextSink sink;
    // Reserving four times the program size before writing means the output string is not regrown
    // and copied while it stays under that size, so the timing reflects the writer rather than
    // reallocation.
    sink.Text().reserve(ProgramText().size() * 4);
    writer(input, sink);
    bytes = sink.Text().size();
    // Keeps the compiler from treating the written text as unused and dropping the write.
    benchmark::DoNotOptimize(sink.Text().data());
  }
  // Throughput counts output bytes: the last iteration's output size times the iteration count,
  // e.g. 3 iterations of 40 MB give 120 MB over the measured time.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes));
  state.counters["output_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_GCodeWriterRadiusWords(benchmark::State& state) {
  RunWriter(state, an::WriteGCode, 1, an::kGCodeRadiusWords);
}
BENCHMARK(BM_GCodeWriterRadiusWords)->Unit(benchmark::kMillisecond);

void BM_AptClWriter(benchmark::State& state) { RunWriter(state, an::WriteAptCl, 4, 5); }
BENCHMARK(BM_AptClWriter)->Unit(benchmark::kMillisecond);

void BM_ConversationalWriter(benchmark::State& state) {
  RunWriter(state, an::WriteConversational, 7, 3);
}
BENCHMARK(BM_ConversationalWriter)->Unit(benchmark::kMillisecond);

void BM_DxfWriter(benchmark::State& state) { RunWriter(state, an::WriteDxf, 10, 4); }
BENCHMARK(BM_DxfWriter)->Unit(benchmark::kMillisecond);

// Times the whole conversion per iteration, reader included; `check` defaults to true so the
// output check is part of the figure unless a caller turns it off.
void RunConversion(benchmark::State& state, const std::string& text, int kind,
                   int fileType = corvelle::FileTypeGCode, bool check = true) {
  an::ConversionRequest request;
  request.FileType = fileType;
  request.OutputKind = kind;
  request.Text = text;
  request.Check = check;
  request.SourceName = "bench.nc";
  std::size_t bytes = 0;
  for (auto _ : state) {
    // The result is rebuilt every iteration; only the last one's size reaches `output_MB`.
    const an::ConversionResult result = an::RunConversion(request);
    bytes = result.Text.size();
    benchmark::DoNotOptimize(result.Text.data());
  }
  // Unlike RunWriter, throughput here counts input bytes, so conversions of the same text compare
  // directly by MB/s whatever their output size.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
  state.counters["output_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_ConversionToRadiusWordsCrLf(benchmark::State& state) {
  RunConversion(state, ProgramText(), an::OutputGCodeRadius);
}
BENCHMARK(BM_ConversionToRadiusWordsCrLf)->Unit(benchmark::kMillisecond);

void BM_ConversionToRelativeCentresCrLf(benchmark::State& state) {
  RunConversion(state, ProgramText(), an::OutputGCodeRelative);
}
BENCHMARK(BM_ConversionToRelativeCentresCrLf)->Unit(benchmark::kMillisecond);

// The same conversions without the check of the output: what the check costs.
void BM_ConversionToRelativeCentresUncheckedCrLf(benchmark::State& state) {
  // Same request as the checked relative-centres case with `check` false: the difference in time
  // between the two is the check's cost.
  RunConversion(state, ProgramText(), an::OutputGCodeRelative, corvelle::FileTypeGCode, false);
}
BENCHMARK(BM_ConversionToRelativeCentresUncheckedCrLf)->Unit(benchmark::kMillisecond);

void BM_ConversionToRadiusWordsUncheckedCrLf(benchmark::State& state) {
  RunConversion(state, ProgramText(), an::OutputGCodeRadius, corvelle::FileTypeGCode, false);
}
BENCHMARK(BM_ConversionToRadiusWordsUncheckedCrLf)->Unit(benchmark::kMillisecond);

void BM_ConversionToAptClUncheckedCrLf(benchmark::State& state) {
  RunConversion(state, ProgramText(), an::OutputAptCl, corvelle::FileTypeGCode, false);
}
BENCHMARK(BM_ConversionToAptClUncheckedCrLf)->Unit(benchmark::kMillisecond);

void BM_ConversionToConversationalUncheckedCrLf(benchmark::State& state) {
  RunConversion(state, ProgramText(), an::OutputConversational, corvelle::FileTypeGCode, false);
}
BENCHMARK(BM_ConversionToConversationalUncheckedCrLf)->Unit(benchmark::kMillisecond);

// The program with LF breaks, as CAM output on Linux has them.
const std::string& ProgramTextLf() {
  // Built once from the CR LF text on first use; the conversion of it happens outside any timed
  // loop.
  static const std::string lf =
      corvelle::WithLineBreaks(ProgramText(), corvelle::LineBreakForm::Lf);
  return lf;
}

void BM_ConversionToRadiusWordsLf(benchmark::State& state) {
  RunConversion(state, ProgramTextLf(), an::OutputGCodeRadius);
}
BENCHMARK(BM_ConversionToRadiusWordsLf)->Unit(benchmark::kMillisecond);

void BM_ConversionToDxfCrLf(benchmark::State& state) {
  RunConversion(state, ProgramText(), an::OutputDxf);
}
BENCHMARK(BM_ConversionToDxfCrLf)->Unit(benchmark::kMillisecond);

void BM_ConversionToAptClCrLf(benchmark::State& state) {
  RunConversion(state, ProgramText(), an::OutputAptCl);
}
BENCHMARK(BM_ConversionToAptClCrLf)->Unit(benchmark::kMillisecond);

void BM_ConversionToAptClLf(benchmark::State& state) {
  RunConversion(state, ProgramTextLf(), an::OutputAptCl);
}
BENCHMARK(BM_ConversionToAptClLf)->Unit(benchmark::kMillisecond);

void BM_ConversionToConversationalCrLf(benchmark::State& state) {
  RunConversion(state, ProgramText(), an::OutputConversational);
}
BENCHMARK(BM_ConversionToConversationalCrLf)->Unit(benchmark::kMillisecond);

void BM_ConversionToConversationalLf(benchmark::State& state) {
  RunConversion(state, ProgramTextLf(), an::OutputConversational);
}
BENCHMARK(BM_ConversionToConversationalLf)->Unit(benchmark::kMillisecond);

// The generated program converted once into APT CL and into a
// conversational program, and each of those converted again: the writers
// as they write from the records of the other two readers.
const std::string& ConvertedProgram(int fileType) {
  // Runs a full conversion of the generated program into the given output kind, with the request's
  // other settings left as they are.
  const auto converted = [](int kind) {
    an::ConversionRequest request;
    request.Text = ProgramText();
    request.OutputKind = kind;
    return an::RunConversion(request).Text;
  };
  // Both statics are initialised on the first call, whichever file type is asked for, so that
  // first call pays for two conversions before any timing begins.
  static const std::string apt = converted(an::OutputAptCl);
  static const std::string conversational = converted(an::OutputConversational);
  // Any file type other than APT CL gets the conversational text.
  return fileType == corvelle::FileTypeAptCl ? apt : conversational;
}

void RunConversionFrom(benchmark::State& state, int fileType, int kind) {
  // The converted text is produced before RunConversion's loop, so only the conversion back from
  // APT CL or conversational is timed, read as `fileType`.
  RunConversion(state, ConvertedProgram(fileType), kind, fileType);
}

void BM_ConversionAptClToGCode(benchmark::State& state) {
  RunConversionFrom(state, corvelle::FileTypeAptCl, an::OutputGCodeRelative);
}
BENCHMARK(BM_ConversionAptClToGCode)->Unit(benchmark::kMillisecond);

void BM_ConversionAptClToConversational(benchmark::State& state) {
  RunConversionFrom(state, corvelle::FileTypeAptCl, an::OutputConversational);
}
BENCHMARK(BM_ConversionAptClToConversational)->Unit(benchmark::kMillisecond);

void BM_ConversionConversationalToGCode(benchmark::State& state) {
  RunConversionFrom(state, corvelle::FileTypeConversational, an::OutputGCodeRelative);
}
BENCHMARK(BM_ConversionConversationalToGCode)->Unit(benchmark::kMillisecond);

void BM_ConversionConversationalToAptCl(benchmark::State& state) {
  RunConversionFrom(state, corvelle::FileTypeConversational, an::OutputAptCl);
}
BENCHMARK(BM_ConversionConversationalToAptCl)->Unit(benchmark::kMillisecond);

// A small program whose subprogram calls one that is still running, five
// times over at every call: what a user waits for when such a program is
// converted into an output that runs its calls (the call is named where it
// stands, not expanded to the work limit). Argument: the output kind.
void BM_ConversionOfACallThatNeverReturns(benchmark::State& state) {
  // Static so the text is built once and shared by the three output kinds registered below.
  static const std::string text =
      "O1\r\nG0 X0 Y0 Z5\r\nM98 P2 L5\r\nM30\r\nO2\r\nG91 G1 X1 F100\r\n"
      "G2 X1 Y0 I0.5 J0\r\nG90\r\nM98 P3 L5\r\nM99\r\nO3\r\nG1 Y1\r\nM98 P2 L5\r\nM99\r\n";
  // The benchmark argument is the output kind, given through `Arg` and cast back to an int.
  RunConversion(state, text, static_cast<int>(state.range(0)));
}
// One run per `Arg`: three runs in all, each with the same program and a different output kind.
BENCHMARK(BM_ConversionOfACallThatNeverReturns)
    ->Arg(an::OutputGCodeRelative)
    ->Arg(an::OutputConversational)
    ->Arg(an::OutputAptCl)
    ->Unit(benchmark::kMillisecond);

}  // namespace
