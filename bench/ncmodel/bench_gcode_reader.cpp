// G-code reader throughput and memory over the generated program: the whole
// text to motion records, as the backplot and the analysis read it.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "bench_support.h"
#include "ncmodel/gcode_reader.h"

namespace {

void BM_GCodeReaderWholeProgram(benchmark::State& state) {
  const std::string text = corvelle::bench::LoadBenchProgram();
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
BENCHMARK(BM_GCodeReaderWholeProgram)->Arg(0x70000)->Unit(benchmark::kMillisecond);

}  // namespace
