// Speed of the macro run: a WHILE loop of 100,000 passes, each with an
// assignment and an NC line, into a sink that drops the lines.
#include <benchmark/benchmark.h>

#include <string>

#include "macro/bc_parser.h"
#include "macro/macro_engine.h"

namespace {

// The loop counter #1 runs from 0 while it is less than the Passes parameter #2, each pass
// emitting one G01 line whose X is half the counter, then adding one.
const char* const kLoopMacro =
    "Loop\n"
    "STARTPARMS\n"
    "#2 = Passes {100000,0}\n"
    "ENDPARMS\n"
    "STARTMACRO\n"
    "#1=0\n"
    "WHILE [#1 LT #2] DO 1\n"
    "G01 X[#1*0.5] Y#1 F200\n"
    "#1=#1+1\n"
    "END 1\n"
    "ENDMACRO\n";

void BM_MacroWhileLoop100k(benchmark::State& state) {
  size_t lines = 0;
  size_t bytes = 0;
  TMacroHooks hooks;
  // lines restarts each iteration, but bytes keeps growing over all of them, adding one per line
  // for its line break, so it holds the total that SetBytesProcessed expects.
  hooks.emitLine = [&](const std::string& line) {
    ++lines;
    bytes += line.size() + 1;
  };
  hooks.pumpEvents = [] {};
  TMacroEngine engine(hooks);
  // The macro is loaded once, outside the loop, so only the run is timed.
  const TMacroLoadResult loaded = engine.LoadMacroText("loop.macro", kLoopMacro);
  for (auto _ : state) {
    lines = 0;
    engine.RunMacro(loaded.rows, false);
    benchmark::DoNotOptimize(engine.NumVar(1));
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_MacroWhileLoop100k)->Unit(benchmark::kMillisecond);

void BM_ExpressionParse(benchmark::State& state) {
  TbcParser parser;
  parser.CreateVar("V1", 3);
  for (auto _ : state) {
    // The expression is set again inside the loop, so each iteration times its parsing as well as
    // its evaluation.
    parser.SetExpression("(V1*2+SIN(30))/(1+SQRT(V1))>=IF(V1,2,3)");
    benchmark::DoNotOptimize(parser.Evaluate());
  }
}
BENCHMARK(BM_ExpressionParse);

}  // namespace

BENCHMARK_MAIN();
