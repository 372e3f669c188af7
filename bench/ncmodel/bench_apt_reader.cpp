// APT CL reader throughput over a generated cutter-location program of
// 200,000 GOTO and CIRCLE statements, as CAM systems write them: surfacing
// moves with an arc after every few of them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ncmodel/apt_cl_reader.h"

namespace {

constexpr int kStatements = 200000;

std::string GenerateAptProgram(int statements) {
  std::string text;
  text.reserve(static_cast<std::size_t>(statements) * 48);
  char line[160];
  double x = 0.0;
  double y = 0.0;
  const double z = -1.5;
  for (int i = 0; i < statements; ++i) {
    int n = 0;
    if (i % 5 == 3) {
      // An arc of radius 2.5 about a centre beside the tool; the next GOTO
      // gives its end point.
      const double r = 2.5;
      n = std::snprintf(line, sizeof line, "CIRCLE/%.4f,%.4f,%.4f,0.000000,0.000000,%s,%.4f\r\n", x,
                        y + r, z, (i / 5) % 2 ? "-1.000000" : "1.000000", r);
      y += 2 * r;
    } else {
      x = std::fmod(x + 1.2345 + (i % 7) * 0.1, 400.0);
      y = std::fmod(y + 0.5, 300.0);
      n = std::snprintf(line, sizeof line, "GOTO/%.4f,%.4f,%.4f\r\n", x, y, z);
    }
    text.append(line, static_cast<std::size_t>(n));
  }
  return text;
}

const std::string& AptProgram() {
  static const std::string text = GenerateAptProgram(kStatements);
  return text;
}

void BM_AptClReaderGotoCircle(benchmark::State& state) {
  const std::string& text = AptProgram();
  const corvelle::NcContext context;
  const corvelle::AptReaderOptions options;
  std::vector<corvelle::CorvelleExportRecMemory> records;
  for (auto _ : state) {
    records.clear();
    const corvelle::AptReadStatus status =
        corvelle::ReadAptClProgram(text, context, options, records);
    benchmark::DoNotOptimize(status.Complete);
    benchmark::DoNotOptimize(records.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
  state.counters["records"] = static_cast<double>(records.size());
  state.counters["statements"] = kStatements;
}
BENCHMARK(BM_AptClReaderGotoCircle)->Unit(benchmark::kMillisecond);

// The same program into a fresh vector every time, as the backplot reads a
// document: the up-front reservation and the first touch of every record
// are part of the cost.
void BM_AptClReaderFreshVector(benchmark::State& state) {
  const std::string& text = AptProgram();
  const corvelle::NcContext context;
  const corvelle::AptReaderOptions options;
  for (auto _ : state) {
    std::vector<corvelle::CorvelleExportRecMemory> records;
    corvelle::ReadAptClProgram(text, context, options, records);
    benchmark::DoNotOptimize(records.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_AptClReaderFreshVector)->Unit(benchmark::kMillisecond);

}  // namespace
