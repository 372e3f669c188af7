// Tokenizer throughput over a whole generated program, block by block, the way
// every reader, the colouring and the searches call it: converting every
// word at once, on demand with nothing asked (the split into words alone),
// and on demand with every word's flags and value asked (what a reader
// does); and a whole text through one cursor. The tokenizer as a whole
// process beside `wc -l` is measured by bench_whole_program.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_line_breaks.h"
#include "bench_support.h"
#include "ncmodel/block_word_cursor.h"
#include "ncmodel/parse_block_words.h"

namespace {

using corvelle::bench::LineBreaks;

const std::string& Program(LineBreaks breaks) {
  static const std::string crlf = corvelle::bench::LoadBenchProgram();
  static const std::string lf = corvelle::bench::WithLineBreaks(crlf, LineBreaks::Lf);
  return breaks == LineBreaks::Lf ? lf : crlf;
}

// Calls fn(start) for the start offset of every line, the way the readers
// walk a document: fn returns the block's length, and the next block starts
// after its line break (CR LF, LF or CR).
template <typename Fn>
void ForEachBlock(const std::string& text, Fn&& fn) {
  std::size_t start = 0;
  while (start < text.size()) {
    start += static_cast<std::size_t>(fn(start));
    if (start >= text.size()) break;
    const char end = text[start++];  // the CR, LF (or a NUL) that ended the block
    if (end == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
}

void BM_TokenizerWholeProgram(benchmark::State& state, LineBreaks breaks, corvelle::WordWork work,
                              bool askEveryWord = false) {
  const std::string& text = Program(breaks);
  const corvelle::NcContext context;
  corvelle::ParsedBlockRecord pb;
  std::int64_t words = 0;
  double sum = 0.0;
  for (auto _ : state) {
    ForEachBlock(text, [&](std::size_t start) {
      corvelle::ParseBlockWords(text, start, context, pb, work);
      words += pb.WordCount;
      if (askEveryWord)
        for (int w = 1; w <= pb.WordCount; ++w) sum += pb.Value(w) + pb.Flags(w);
      return pb.BlockLength;
    });
    benchmark::DoNotOptimize(words);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
  state.counters["words"] =
      benchmark::Counter(static_cast<double>(words) / static_cast<double>(state.iterations()));
}
BENCHMARK_CAPTURE(BM_TokenizerWholeProgram, crlf, LineBreaks::CrLf, corvelle::WordWork::Converted)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TokenizerWholeProgram, lf, LineBreaks::Lf, corvelle::WordWork::Converted)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TokenizerWholeProgram, on_demand_crlf, LineBreaks::CrLf,
                  corvelle::WordWork::OnDemand)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TokenizerWholeProgram, on_demand_every_value_crlf, LineBreaks::CrLf,
                  corvelle::WordWork::OnDemand, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TokenizerWholeProgram, on_demand_lf, LineBreaks::Lf,
                  corvelle::WordWork::OnDemand)
    ->Unit(benchmark::kMillisecond);

// A whole text through one cursor, on demand with nothing asked: the split
// into words as a scan over a whole file meets it. Block by block through
// Next, or every block handed to the caller inside the cursor's own loop.
void BM_TokenizerCursorWholeProgram(benchmark::State& state, LineBreaks breaks, bool everyBlock) {
  const std::string& text = Program(breaks);
  const corvelle::NcContext context;
  corvelle::ParsedBlockRecord pb;
  std::int64_t words = 0;
  for (auto _ : state) {
    corvelle::BlockWordCursor blocks(text, context);
    if (everyBlock) {
      blocks.ReadEveryBlock(pb, [&](const corvelle::ParsedBlockRecord& block, std::size_t) {
        words += block.WordCount;
      });
    } else {
      while (blocks.Next(pb)) words += pb.WordCount;
    }
    benchmark::DoNotOptimize(words);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
  state.counters["words"] =
      benchmark::Counter(static_cast<double>(words) / static_cast<double>(state.iterations()));
}
BENCHMARK_CAPTURE(BM_TokenizerCursorWholeProgram, crlf, LineBreaks::CrLf, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TokenizerCursorWholeProgram, lf, LineBreaks::Lf, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TokenizerCursorWholeProgram, every_block_crlf, LineBreaks::CrLf, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TokenizerCursorWholeProgram, every_block_lf, LineBreaks::Lf, true)
    ->Unit(benchmark::kMillisecond);

// The same through the program-wide record and a NUL-terminated text.
void BM_TokenizerProgramWideRecord(benchmark::State& state) {
  const std::string& text = Program(LineBreaks::CrLf);
  const corvelle::NcContext context;
  for (auto _ : state) {
    ForEachBlock(text, [&](std::size_t start) {
      corvelle::ParseBlockWords(text.c_str(), static_cast<int>(start), context);
      benchmark::DoNotOptimize(corvelle::ParsedBlock.WordCount);
      return corvelle::ParsedBlock.BlockLength;
    });
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_TokenizerProgramWideRecord)->Unit(benchmark::kMillisecond);

// A block whose number word runs to state.range(0) digits (a file of
// digits, or a damaged one): the word is refused, and reading it takes time
// in proportion to its length, so the bytes per second stay alike from a
// kilobyte to a megabyte.
void BM_TokenizerLongNumberWord(benchmark::State& state) {
  const std::string text =
      "G1 X" + std::string(static_cast<std::size_t>(state.range(0)), '7') + ". Y2 F100";
  const corvelle::NcContext context;
  corvelle::ParsedBlockRecord pb;
  for (auto _ : state) {
    corvelle::ParseBlockWords(text, 0, context, pb);
    benchmark::DoNotOptimize(pb.NumberTooLongFlag);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_TokenizerLongNumberWord)->RangeMultiplier(32)->Range(1 << 10, 1 << 20);

}  // namespace
