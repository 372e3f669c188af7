// Throughput of the receive's program splitter, which every received byte
// goes through, on a large generated program read as a port delivers it.
// What it must keep up with is the line: 11,520 bytes a second at 115,200
// baud.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <string>

#include "bench_programs.h"
#include "dnc/program_end_scanner.h"

namespace {

constexpr size_t kSplitterLines = 500000;   // about 18 MB
constexpr qsizetype kPortReadBytes = 4096;  // what one read of the port brings

void RunSplitter(benchmark::State& state, const std::string& text, const QByteArray& end) {
  const QByteArray stream = QByteArray::fromStdString(text);
  for (auto _ : state) {
    corvelle::dnc::ProgramSplitter split;
    split.Reset(end, false);
    size_t parts = 0;
    for (qsizetype at = 0; at < stream.size(); at += kPortReadBytes)
      parts += split.Take(stream.mid(at, kPortReadBytes)).size();
    parts += split.Quiet().size();
    benchmark::DoNotOptimize(parts);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * stream.size());
}

void BM_ProgramSplitterEndWordCrLf(benchmark::State& state) {
  RunSplitter(state, corvelle::bench::ProgramCrLf(kSplitterLines), "M30");
}
void BM_ProgramSplitterEndWordLf(benchmark::State& state) {
  RunSplitter(state, corvelle::bench::ProgramLf(kSplitterLines), "M30");
}
void BM_ProgramSplitterPercentCrLf(benchmark::State& state) {
  RunSplitter(state, corvelle::bench::ProgramCrLf(kSplitterLines), "%");
}

}  // namespace

BENCHMARK(BM_ProgramSplitterEndWordCrLf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramSplitterEndWordLf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramSplitterPercentCrLf)->Unit(benchmark::kMillisecond);
