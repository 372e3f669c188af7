// Throughput of the editing engines over a whole generated program, the
// engine alone: the text is in memory and the result goes into a string, as
// the workfile frame hands them over.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.h"
#include "editing/engines/blanks.h"
#include "editing/engines/delete_column.h"
#include "editing/engines/end_of_block.h"
#include "editing/engines/remove_comments.h"
#include "editing/engines/resequence.h"
#include "editing/engines/word_format.h"

namespace {

using namespace corvelle;

// The static local loads the program once, on the first call, and every benchmark shares it;
// RunOverProgram makes that call before its timed loop.
const std::string& Program() {
  static const std::string text = bench::LoadBenchProgram();
  return text;
}

// Runs `engine(text, out)` once per iteration and reports bytes of input.
template <typename Engine>
void RunOverProgram(benchmark::State& state, Engine&& engine) {
  const std::string& text = Program();
  // One output string serves every iteration; clear empties it without giving up its buffer in the
  // usual implementations, so later runs mostly write into memory already held.
  std::string out;
  for (auto _ : state) {
    out.clear();
    engine(text, out);
    // Keeps the engine's output from being discarded as unused.
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
  // The size comes from the last iteration's output.
  state.counters["out_bytes"] = static_cast<double>(out.size());
}

void BM_ResequenceDefaults(benchmark::State& state) {
  ResequenceOptions o;
  o.lines.first = 2;
  const NcContext context("(");
  RunOverProgram(
      state, [&](const std::string& t, std::string& out) { ResequenceText(t, o, context, out); });
}
BENCHMARK(BM_ResequenceDefaults)->Unit(benchmark::kMillisecond);

void BM_ResequenceEveryOptionWithProgress(benchmark::State& state) {
  ResequenceOptions o;
  o.blankAfter = true;
  o.skipComments = true;
  o.skipEmptyBlocks = true;
  o.skipBlocksStartingWith = true;
  o.skipCharacters = "%O";
  o.sequenceEvery = 2;
  const NcContext context("(");
  int reports = 0;
  // The callback counts its calls so that the progress reporting has real work to do;
  // DoNotOptimize below keeps that count alive.
  const ProgressCallback progress = [&](double) { ++reports; };
  RunOverProgram(state, [&](const std::string& t, std::string& out) {
    ResequenceText(t, o, context, out, progress);
  });
  benchmark::DoNotOptimize(reports);
}
BENCHMARK(BM_ResequenceEveryOptionWithProgress)->Unit(benchmark::kMillisecond);

void BM_WordFormatXYZ(benchmark::State& state) {
  const WordFormatOptions o;
  const NcContext context("(");
  // The letter set is built once, outside the timed loop, so each iteration times only the
  // writing.
  const std::string letters = WordFormatLetterSet("XYZ");
  RunOverProgram(state, [&](const std::string& t, std::string& out) {
    WriteWordFormatText(FileTypeGCode, t, letters, o, context, out);
  });
}
BENCHMARK(BM_WordFormatXYZ)->Unit(benchmark::kMillisecond);

void BM_BlanksInsert(benchmark::State& state) {
  RunOverProgram(state, [](const std::string& t, std::string& out) {
    WriteBlanksText(t, "(", BlanksMode::Insert, out);
  });
}
BENCHMARK(BM_BlanksInsert)->Unit(benchmark::kMillisecond);

void BM_BlanksRemove(benchmark::State& state) {
  RunOverProgram(state, [](const std::string& t, std::string& out) {
    WriteBlanksText(t, "(", BlanksMode::Remove, out);
  });
}
BENCHMARK(BM_BlanksRemove)->Unit(benchmark::kMillisecond);

void BM_BlankLinesRemove(benchmark::State& state) {
  RunOverProgram(state,
                 [](const std::string& t, std::string& out) { WriteBlankLinesText(t, out); });
}
BENCHMARK(BM_BlankLinesRemove)->Unit(benchmark::kMillisecond);

void BM_DeleteColumns(benchmark::State& state) {
  DeleteColumnOptions o;
  o.startColumn = 1;
  // Columns 1 through 4 are the range passed to the engine.
  o.endColumn = 4;
  RunOverProgram(state, [&](const std::string& t, std::string& out) { DeleteColumns(t, o, out); });
}
BENCHMARK(BM_DeleteColumns)->Unit(benchmark::kMillisecond);

void BM_RemoveComments(benchmark::State& state) {
  const RemoveCommentsOptions o;
  RunOverProgram(state,
                 [&](const std::string& t, std::string& out) { RemoveCommentsText(t, o, out); });
}
BENCHMARK(BM_RemoveComments)->Unit(benchmark::kMillisecond);

void BM_EndOfBlockAdd(benchmark::State& state) {
  RunOverProgram(state, [](const std::string& t, std::string& out) {
    // The engine runs in Add mode with ';' as the end-of-block character.
    RunEndOfBlockCommand(t, ';', EobMode::Add, out);
  });
}
// Every benchmark here reports its times in milliseconds.
BENCHMARK(BM_EndOfBlockAdd)->Unit(benchmark::kMillisecond);

}  // namespace
