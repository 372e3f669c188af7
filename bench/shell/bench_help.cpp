// The CNC reference file: reading rich text and applying the line rules to a
// large reference (about 8 MB), with CR LF and with LF line breaks, which
// must read alike.
#include <benchmark/benchmark.h>

#include <string>

#include "shell/help/reference_terms.h"
#include "shell/help/rtf_reader.h"

namespace {

// Each entry is expected to yield exactly one term; the count check after the timing loop compares
// against this.
constexpr int kEntries = 60000;

// Builds a minimal RTF header, then four paragraphs per entry, each closed by \par and the chosen
// line break, so the CR LF and LF texts differ only in their breaks.
std::string MakeReference(const char* lineBreak) {
  std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
  rtf += lineBreak;
  for (int n = 0; n < kEntries; ++n) {
    const std::string code = "G" + std::to_string(n);
    rtf += "// note " + code + "\\par" + lineBreak;
    rtf += "{\\b\\fs24 T:" + code + "}\\par" + lineBreak;
    rtf += "\\i Work offset\\i0  and caf\\'e9 text for " + code + ".\\par" + lineBreak;
    rtf += std::string("Moves at the rapid rate to the given point; not for cutting.\\par") +
           lineBreak;
  }
  rtf += "}";
  rtf += lineBreak;
  return rtf;
}

void ReadReference(benchmark::State& state, const char* lineBreak) {
  // Built once outside the timing loop, so only reading and rule application are timed.
  const std::string rtf = MakeReference(lineBreak);
  size_t terms = 0;
  for (auto _ : state) {
    auto lines = corvelle::help::ReadRtf(rtf);
    terms = corvelle::help::ApplyReferenceLineRules(lines, {}).size();
    benchmark::DoNotOptimize(lines.data());
  }
  // Only the last iteration's term count is checked, after timing has finished.
  if (terms != static_cast<size_t>(kEntries)) state.SkipWithError("wrong number of terms");
  // Throughput counts RTF input bytes, so the two break styles report comparable rates.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(rtf.size()));
}

void BM_ReferenceReadCrLf(benchmark::State& state) { ReadReference(state, "\r\n"); }
void BM_ReferenceReadLf(benchmark::State& state) { ReadReference(state, "\n"); }

BENCHMARK(BM_ReferenceReadCrLf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceReadLf)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
