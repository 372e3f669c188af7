// Alignment of two 100,000-line programs that differ in 1 % of their lines,
// the case the compare window must finish within seconds.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "editing/engines/compare_align.h"
#include "gen_program_lib.h"

namespace {

constexpr std::size_t kLines = 100000;

struct ProgramPair {
  std::string Left;
  std::string Right;
};

// A heavily edited copy: a block inserted before every second line, which
// gives tens of thousands of padding entries to pair.
const ProgramPair& HeavilyEditedPrograms() {
  static const ProgramPair pair = [] {
    ProgramPair p;
    p.Left = corvelle::bench::GenerateProgram(kLines);
    const auto lines = corvelle::SplitProgramLines(p.Left);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i % 2 == 0) p.Right += "G4 P0.5\r\n";
      p.Right += lines[i];
      p.Right += "\r\n";
    }
    return p;
  }();
  return pair;
}

// The right program is the left one with every hundredth line changed,
// deleted or preceded by an inserted block, in turn.
const ProgramPair& Programs() {
  static const ProgramPair pair = [] {
    ProgramPair p;
    p.Left = corvelle::bench::GenerateProgram(kLines);
    const auto lines = corvelle::SplitProgramLines(p.Left);
    p.Right.reserve(p.Left.size() + kLines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::size_t turn = i % 300;
      if (turn == 137) continue;
      if (turn == 237) p.Right += "G4 P0.5\r\n";
      p.Right += lines[i];
      if (turn == 37) p.Right += " Q1";
      p.Right += "\r\n";
    }
    return p;
  }();
  return pair;
}

void RunAlign(benchmark::State& state, const ProgramPair& p, int mode, int window) {
  corvelle::AlignSettings settings;
  settings.Mode = mode;
  settings.ResyncWindow = window;
  std::size_t rows = 0;
  for (auto _ : state) {
    const auto left = corvelle::SplitProgramLines(p.Left);
    const auto right = corvelle::SplitProgramLines(p.Right);
    const corvelle::AlignResult result =
        corvelle::AlignLines(left, right, settings, [](int) { return true; });
    if (result.Outcome != corvelle::CompareOutcome::Different) state.SkipWithError("no difference");
    rows = result.Rows.size();
    benchmark::DoNotOptimize(result.Rows.data());
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(p.Left.size() + p.Right.size()));
}

void BM_AlignLinesNumeric100k(benchmark::State& state) {
  RunAlign(state, Programs(), corvelle::CompareNumeric, 5);
}
BENCHMARK(BM_AlignLinesNumeric100k)->Unit(benchmark::kMillisecond);

void BM_AlignLinesCharacter100k(benchmark::State& state) {
  RunAlign(state, Programs(), corvelle::CompareCharacters, 50);
}
BENCHMARK(BM_AlignLinesCharacter100k)->Unit(benchmark::kMillisecond);

void BM_AlignLinesHeavyEdits100k(benchmark::State& state) {
  RunAlign(state, HeavilyEditedPrograms(), corvelle::CompareNumeric, 5);
}
BENCHMARK(BM_AlignLinesHeavyEdits100k)->Unit(benchmark::kMillisecond);

}  // namespace
