// Conversational reader throughput over a generated program of contour
// moves, roundings, arcs about poles, tool calls, drilling cycles and label
// calls, the way the backplot and the analysis read a whole document.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ncmodel/conv_reader.h"

namespace {

// A deterministic program of about `lines` lines.
std::string GenerateConversationalProgram(std::size_t lines) {
  std::string text = "0 BEGIN PGM BENCH MM\r\n1 TOOL CALL 1 Z S2000\r\n";
  text +=
      "2 CYCL DEF 200 DRILLING\r\n  Q200=2\r\n  Q201=-10\r\n  Q206=150\r\n  Q202=5\r\n"
      "  Q203=+0\r\n  Q204=50\r\n  Q211=0\r\n";
  char line[160];
  std::size_t n = 3;
  std::size_t written = 10;
  unsigned seed = 7;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  while (written + 12 < lines) {
    const double x = (next() % 20000) / 100.0;
    const double y = (next() % 20000) / 100.0;
    switch (next() % 6) {
      case 0:  // a rounded corner
        std::snprintf(line, sizeof line,
                      "%zu L X%+.3f Y%+.3f R0 F800\r\n%zu L X%+.3f Y%+.3f\r\n%zu RND R1.5\r\n"
                      "%zu L X%+.3f Y%+.3f ; corner\r\n",
                      n, x, y, n + 1, x + 20, y, n + 2, n + 3, x + 20, y + 20);
        n += 4;
        written += 4;
        break;
      case 1:  // an arc about a pole
        std::snprintf(line, sizeof line, "%zu CC X%+.3f Y%+.3f\r\n%zu C X%+.3f Y%+.3f DR-\r\n", n,
                      x, y, n + 1, x + 5, y);
        n += 2;
        written += 2;
        break;
      case 2:  // a drilled hole
        std::snprintf(line, sizeof line, "%zu L X%+.3f Y%+.3f Z+2 R0 FMAX M99\r\n", n, x, y);
        n += 1;
        written += 1;
        break;
      case 3:  // a subprogram call
        std::snprintf(line, sizeof line, "%zu CALL LBL 1\r\n", n);
        n += 1;
        written += 3;  // the two lines of the label run as well
        break;
      default:
        std::snprintf(line, sizeof line, "%zu L IX%+.3f IY%+.3f RL F500 M8\r\n", n, x / 10, y / 10);
        n += 1;
        written += 1;
        break;
    }
    text += line;
  }
  std::snprintf(line, sizeof line,
                "%zu L Z+100 R0 FMAX M30\r\n%zu LBL 1\r\n%zu L IZ-1 F100\r\n%zu L IZ+1 FMAX\r\n"
                "%zu LBL 0\r\n%zu END PGM BENCH MM\r\n",
                n, n + 1, n + 2, n + 3, n + 4, n + 5);
  text += line;
  return text;
}

// 500,000 lines. A run that names its own program in CORVELLE_BENCH_FILE
// (the smoke run among them) names a G-code program, which this reader does
// not read: it gets a small conversational program instead, so that it stays
// quick.
const std::string& Program() {
  static const std::string text =
      GenerateConversationalProgram(std::getenv("CORVELLE_BENCH_FILE") ? 5000 : 500000);
  return text;
}

void BM_ConversationalReaderWholeProgram(benchmark::State& state) {
  const std::string& text = Program();
  const corvelle::NcContext context;
  const corvelle::ConversationalReadOptions options;
  std::size_t records = 0;
  for (auto _ : state) {
    std::vector<corvelle::CorvelleExportRecMemory> out;
    corvelle::ReadConversationalProgram(text, context, options, out);
    records = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
  state.counters["records"] = benchmark::Counter(static_cast<double>(records));
  state.counters["record_bytes"] =
      benchmark::Counter(static_cast<double>(records * sizeof(corvelle::CorvelleExportRecMemory)));
}
BENCHMARK(BM_ConversationalReaderWholeProgram)->Unit(benchmark::kMillisecond);

// The same program with labels kept as markers (the converter's reading).
void BM_ConversationalReaderKeepLabels(benchmark::State& state) {
  const std::string& text = Program();
  corvelle::ConversationalReadOptions options;
  options.Labels = corvelle::ConversationalLabels::KeepAsMarkers;
  for (auto _ : state) {
    std::vector<corvelle::CorvelleExportRecMemory> out;
    corvelle::ReadConversationalProgram(text, corvelle::NcContext(), options, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ConversationalReaderKeepLabels)->Unit(benchmark::kMillisecond);

}  // namespace
