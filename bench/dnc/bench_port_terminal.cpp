// Throughput of the port terminal's text for received data: the screen text
// (control characters shown, display line breaks) and the log text of each
// read, in reads of the size a fast line delivers. A line at 115200 baud
// brings about 11.5 KB a second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench_programs.h"
#include "bench_support.h"
#include "dnc/port_terminal.h"

namespace {

using namespace corvelle::dnc;

constexpr size_t kBenchLines = 200000;  // about 7 MB
constexpr size_t kReadBytes = 4096;
constexpr int kScreenColumns = 80;

const std::string& ProgramCrLf() { return corvelle::bench::ProgramCrLf(kBenchLines); }
const std::string& ProgramLf() { return corvelle::bench::ProgramLf(kBenchLines); }

void RunReceive(benchmark::State& state, const std::string& text, ControlDisplay mode) {
  size_t shownBytes = 0;
  for (auto _ : state) {
    int column = 0;
    shownBytes = 0;
    for (size_t at = 0; at < text.size(); at += kReadBytes) {
      const std::string_view read = std::string_view(text).substr(at, kReadBytes);
      const std::string shown = ReceivedScreenText(read, mode, &column, kScreenColumns);
      const std::string log = ReceivedLogText(read, mode);
      shownBytes += shown.size();
      benchmark::DoNotOptimize(log.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
  state.counters["shown_bytes"] = static_cast<double>(shownBytes);
}

void BM_TerminalReceiveTextSohCrLf(benchmark::State& state) {
  RunReceive(state, ProgramCrLf(), ControlDisplay::Soh);
}
void BM_TerminalReceiveTextSohLf(benchmark::State& state) {
  RunReceive(state, ProgramLf(), ControlDisplay::Soh);
}
void BM_TerminalReceiveTextHideCrLf(benchmark::State& state) {
  RunReceive(state, ProgramCrLf(), ControlDisplay::Hide);
}
void BM_TerminalReceiveTextHideLf(benchmark::State& state) {
  RunReceive(state, ProgramLf(), ControlDisplay::Hide);
}

BENCHMARK(BM_TerminalReceiveTextSohCrLf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerminalReceiveTextSohLf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerminalReceiveTextHideCrLf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerminalReceiveTextHideLf)->Unit(benchmark::kMillisecond);

}  // namespace
