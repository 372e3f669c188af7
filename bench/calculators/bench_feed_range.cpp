// The Adjust dialog's feed and speed range scan over the generated program,
// with the change-word search the document windows use, on CR LF and on LF
// line breaks.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench_support.h"
#include "calculators/adjust_values.h"
#include "shell/ncdoc/change_search.h"

namespace {

using namespace corvelle;

// Both texts are built on first use; lf is initialised from crlf, which is declared first in the
// same function and so is ready. Only a CR followed by LF is removed.
const std::string& RangeProgram(bool lfOnly) {
  static const std::string crlf = bench::LoadBenchProgram();
  static const std::string lf = [] {
    std::string t;
    t.reserve(crlf.size());
    for (std::size_t i = 0; i < crlf.size(); ++i)
      if (!(crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n')) t += crlf[i];
    return t;
  }();
  return lfOnly ? lf : crlf;
}

void BM_FeedRangeScan(benchmark::State& state) {
  const bool lfOnly = state.range(0) != 0;
  const std::string& text = RangeProgram(lfOnly);
  const NcContext context("(");
  const ChangeWordFinder find = [&context](std::string_view t, std::size_t from, int kind) {
    const ncdoc::ChangeHit hit = ncdoc::FindChangeWordIn(t, from, context, kind, false, false);
    // Returning the lesser of Anchor and Caret gives the same start whichever of the two comes
    // first; no hit gives npos.
    return hit.Found ? std::min(hit.Anchor, hit.Caret) : std::string_view::npos;
  };
  FeedSpeedRange range;
  for (auto _ : state) {
    range = ScanFeedSpeedRange(text, -1, -1, {context.ChangeLetter(1), context.ChangeLetter(2)},
                               find, context);
    benchmark::DoNotOptimize(range);
  }
  // Only the last iteration's range is checked, and a text without any feed word fails the run
  // instead of reporting feed_min and feed_max.
  if (!range.Has(kAdjustFeedKind)) state.SkipWithError("no feed words found");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
  state.counters["feed_min"] = range.feedMin;
  state.counters["feed_max"] = range.feedMax;
  state.SetLabel(lfOnly ? "LF" : "CR LF");
}
BENCHMARK(BM_FeedRangeScan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
