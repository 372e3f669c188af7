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
}
BENCHMARK_CAPTURE(BM_GCodeReaderWholeProgram, crlf, corvelle::bench::LineBreaks::CrLf)
    ->Arg(0x70000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GCodeReaderWholeProgram, lf, corvelle::bench::LineBreaks::Lf)
    ->Arg(0x70000)
    ->Unit(benchmark::kMillisecond);

// Not a timing: the LF and CR forms of the program must give the very records
// of its CR LF form, or the figures above compare different work. Runs after
// them, so its memory does not enter their peak size.
void BM_GCodeReaderLineBreakForms(benchmark::State& state) {
  using corvelle::bench::LineBreaks;
  const std::string crlfText = corvelle::bench::LoadBenchProgram();
  const corvelle::NcContext context;
  auto read = [&](const std::string& text) {
    corvelle::GCodeReadRequest request;
    request.Text = text;
    request.Options = static_cast<corvelle::ReaderOptions>(state.range(0));
    std::vector<corvelle::CorvelleExportRecMemory> out;
    corvelle::BuildMotionRecords(context, request, out);
    return out;
  };
  bool alike = true;
  for (auto _ : state) {
    const auto crlf = read(crlfText);
    std::string other = corvelle::bench::WithLineBreaks(crlfText, LineBreaks::Lf);
    for (int form = 0; form < 2; ++form) {
      if (form == 1)
        for (char& c : other)
          if (c == '\n') c = '\r';
      const auto records = read(other);
      alike = alike && records.size() == crlf.size() &&
              std::memcmp(records.data(), crlf.data(), records.size() * sizeof records[0]) == 0;
    }
  }
  state.counters["forms_alike"] = alike ? 1 : 0;
  if (!alike) state.SkipWithError("the LF or CR form gives other records than the CR LF form");
}
BENCHMARK(BM_GCodeReaderLineBreakForms)->Arg(0x70000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
