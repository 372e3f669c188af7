// G-code reader throughput and memory over the generated program: the whole
// text to motion records, as the backplot and the analysis read it.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench_line_breaks.h"
#include "bench_support.h"
#include "ncmodel/gcode_reader.h"

namespace {

void BM_GCodeReaderWholeProgram(benchmark::State& state, corvelle::bench::LineBreaks breaks) {
  const std::string text =
      corvelle::bench::WithLineBreaks(corvelle::bench::LoadBenchProgram(), breaks);
  corvelle::GCodeReadRequest request;
  request.Text = text;
  // The analysis' milling options: centre mode detected, G73/G74/G76 cycles.
  request.Options = static_cast<corvelle::ReaderOptions>(state.range(0));
  const corvelle::NcContext context;
  std::size_t recordBytes = 0;
  std::size_t records = 0;
  for (auto _ : state) {
    std::vector<corvelle::CorvelleExportRecMemory> out;
    corvelle::BuildMotionRecords(context, request, out);
    records = out.size();
    recordBytes = out.capacity() * sizeof(corvelle::CorvelleExportRecMemory);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["records"] = static_cast<double>(records);
  state.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
  state.counters["records_MB"] = static_cast<double>(recordBytes) / 1e6;
  // Peak resident size of the whole process (the text, one record vector
  // at a time, the benchmark's own code): compare with text + records.
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1e3;
  if (breaks != corvelle::bench::LineBreaks::CrLf) {
    // Outside the timing and after the peak size was taken: the program
    // must give the very records of its CR LF form, or the figure compares
    // different work.
    std::vector<corvelle::CorvelleExportRecMemory> mine, crlf;
    corvelle::BuildMotionRecords(context, request, mine);
    const std::string crlfText = corvelle::bench::LoadBenchProgram();
    corvelle::GCodeReadRequest crlfRequest = request;
    crlfRequest.Text = crlfText;
    corvelle::BuildMotionRecords(context, crlfRequest, crlf);
    if (mine.size() != crlf.size() ||
        std::memcmp(mine.data(), crlf.data(), mine.size() * sizeof mine[0]) != 0)
      state.SkipWithError("the records differ from those of the CR LF form");
  }
}
BENCHMARK_CAPTURE(BM_GCodeReaderWholeProgram, crlf, corvelle::bench::LineBreaks::CrLf)
    ->Arg(0x70000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GCodeReaderWholeProgram, lf, corvelle::bench::LineBreaks::Lf)
    ->Arg(0x70000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
