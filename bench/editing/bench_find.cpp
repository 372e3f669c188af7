// Find over a whole program: a search from the top whose text stands on the
// last line only, so every byte in front of it is read. The document is held
// as a document window holds it, one buffer with the line breaks it was read
// with; each benchmark runs on the generated program (CR LF) and on the same
// program with LF line breaks.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.h"
#include "editing/engines/find_editor.h"
#include "editing/engines/find_replace.h"

namespace {

using namespace corvelle;

// The last line: an ordinary block, so that a word search meets its letter
// on every line of the program and tokenizes them all.
constexpr const char* kLastLine = "G1 X-98765.432 Y1.5";
constexpr const char* kWordFound = "X-98765.432";
constexpr const char* kTextFound = "x-98765.432 y1.5";

std::string WithLineBreak(std::string text, bool lfOnly) {
  if (!lfOnly) return text;
  std::string out;
  out.reserve(text.size());
  for (const char c : text)
    if (c != '\r') out += c;
  return out;
}

const std::string& Program(bool lfOnly) {
  static const std::string crlf = bench::LoadBenchProgram() + kLastLine;
  static const std::string lf = WithLineBreak(crlf, true);
  return lfOnly ? lf : crlf;
}

void RunFind(benchmark::State& state, const char* findText, bool characterSearch) {
  const bool lfOnly = state.range(0) != 0;
  BufferEditor editor(Program(lfOnly));
  FindRequest request;
  request.findText = findText;
  request.characterSearch = characterSearch;
  request.context = NcContext("(");
  const int lastLine = editor.LineCount();
  for (auto _ : state) {
    editor.SetCaret({1, 1});
    const FindOutcome outcome = FindNext(editor, request);
    if (outcome == FindOutcome::NotFound || editor.Caret().line != lastLine) {
      state.SkipWithError("the text on the last line was not found");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(editor.ByteCount()));
  state.SetLabel(lfOnly ? "LF" : "CR LF");
}

void BM_FindCharacterWholeDocument(benchmark::State& state) { RunFind(state, kTextFound, true); }
BENCHMARK(BM_FindCharacterWholeDocument)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FindWordWholeDocument(benchmark::State& state) { RunFind(state, kWordFound, false); }
BENCHMARK(BM_FindWordWholeDocument)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
