// Cost of the settings accessors that the editor calls for every drawn line
// and the readers for every block, with the per-file-type option sets on.
#include <benchmark/benchmark.h>

#include <string>

#include "shell/settings/reg_data.h"

namespace {

using corvelle::settings::RegData;

// Twenty file types with a full set of colours each; three open documents.
struct Fixture {
  Fixture() {
    data.SetDefaults();
    auto& ini = data.FileTypeSets().Ini();
    for (int t = 0; t < 20; ++t) {
      const std::string ext = "ext" + std::to_string(t);
      for (const char* key : {"ColorB", "ColorT", "ColorC", "ColorBTC"})
        ini.WriteInteger(ext, key, t);
      for (int n = 0; n < 27; ++n) ini.WriteInteger(ext, "H" + std::to_string(n), n);
      ini.WriteString(ext, "Comments", "(;");
      ini.WriteString(ext, "CL0", "T");
    }
    ini.WriteInteger("nc", "ColorT", 255);
    ini.WriteString("nc", "ColorL", "XYZ");
    data.FileTypeSets().RebuildFileTypes();
    data.SetUseEBO(true);
    data.SetDocumentExtension(&docs[0], "NC");
    data.SetDocumentExtension(&docs[1], "ext7");
    data.SetDocumentExtension(&docs[2], "txt");
  }
  RegData data;
  int docs[3] = {};
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

// The drawn lines of one window ask for the same document in a row.
void BM_AccessorActiveDocumentColour(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(f.data.GetBackgroundColor(&f.docs[1]));
}
BENCHMARK(BM_AccessorActiveDocumentColour);

void BM_AccessorActiveDocumentLetterColour(benchmark::State& state) {
  Fixture& f = Shared();
  int n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.data.GetLetterColor(n, &f.docs[1]));
    n = n == 26 ? 0 : n + 1;
  }
}
BENCHMARK(BM_AccessorActiveDocumentLetterColour);

void BM_AccessorChangeLetter(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(f.data.GetChangeLetter(1, &f.docs[0]));
}
BENCHMARK(BM_AccessorChangeLetter);

void BM_AccessorCommentStarters(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(f.data.GetCommentStarters(&f.docs[1]));
}
BENCHMARK(BM_AccessorCommentStarters);

// Worst case: every call names another document than the one before.
void BM_AccessorAlternatingDocuments(benchmark::State& state) {
  Fixture& f = Shared();
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.data.GetTextColor(&f.docs[i]));
    i = i == 2 ? 0 : i + 1;
  }
}
BENCHMARK(BM_AccessorAlternatingDocuments);

void BM_AccessorGlobalNoDocument(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(f.data.GetTextColor(nullptr));
}
BENCHMARK(BM_AccessorGlobalNoDocument);

}  // namespace

BENCHMARK_MAIN();
