// Loading a language file of 1.25 MB into the program's table and into the
// macro dialog's: both read lines that insert their texts at their numbers,
// and once took minutes on files this large. Numbers repeat and run out of
// order, so most lines move earlier texts; the file is read with CR LF and
// with LF line ends, whose figures must be alike.
#include <benchmark/benchmark.h>

#include <string>

#include "appcore/language_table.h"
#include "macro/macro_language_file.h"

namespace {

constexpr size_t kFileBytes = 1250 * 1000;
constexpr int kNumbers = 1299;  // numbers every loader takes

std::string LanguageFile(bool crlf) {
  std::string file;
  file.reserve(kFileBytes + 64);
  const char* end = crlf ? "\r\n" : "\n";
  for (int i = 0; file.size() < kFileBytes; ++i) {
    // Descending runs: every line lands in front of the one before.
    const int n = kNumbers - (i * 7) % kNumbers;
    file += std::to_string(n) + ",\"Text " + std::to_string(i) + "\"" + end;
  }
  return file;
}

void BM_LanguageTableLoad(benchmark::State& state) {
  const std::string file = LanguageFile(state.range(0) != 0);
  corvelle::LanguageTable table;
  for (auto _ : state) {
    table.LoadFromText(file);
    benchmark::DoNotOptimize(table.Entries().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
  state.SetLabel(state.range(0) ? "CR LF" : "LF");
}
BENCHMARK(BM_LanguageTableLoad)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_MacroLanguageTextsLoad(benchmark::State& state) {
  const std::string file = LanguageFile(state.range(0) != 0);
  TMacroLanguageTexts texts;
  for (auto _ : state) {
    texts.LoadFromText(file);
    benchmark::DoNotOptimize(texts.Text(1));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
  state.SetLabel(state.range(0) ? "CR LF" : "LF");
}
BENCHMARK(BM_MacroLanguageTextsLoad)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
