// Throughput and memory of the send preparation on a large generated program.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "bench_programs.h"
#include "bench_support.h"
#include "dnc/send_preparation.h"
#include "heap_tracking.h"

// Live and peak heap bytes of the whole program, to tell what the engine adds
// on top of the text it is given.
namespace {
// The usable size of each block, read with malloc_usable_size, is counted rather than the
// requested size, so both figures can exceed what callers asked for.
std::atomic<size_t> gLive{0};
std::atomic<size_t> gPeak{0};

// A null from malloc becomes bad_alloc, as operator new must throw. The peak is raised only while
// this live total beats it; a failed compare_exchange_weak reloads peak, so the loop also ends
// once another thread has stored a higher value.
void* Track(void* p) {
  if (!p) throw std::bad_alloc();
  const size_t live = gLive += malloc_usable_size(p);
  size_t peak = gPeak.load();
  while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
  }
  return p;
}
// The usable size is read before free, so the same number Track added for this block is taken off
// again.
void Untrack(void* p) {
  if (p) gLive -= malloc_usable_size(p);
  std::free(p);
}
}  // namespace

namespace corvelle::bench {
size_t HeapLiveBytes() { return gLive.load(); }
size_t HeapPeakBytes() { return gPeak.load(); }
// Setting the peak to the current live total makes a later peak minus live the growth since this
// call.
void ResetHeapPeak() { gPeak = gLive.load(); }
}  // namespace corvelle::bench

// A zero-byte request asks malloc for one byte, so each new still gets a distinct pointer; every
// replaced form goes through Track and Untrack so all of them are counted alike.
void* operator new(size_t n) { return Track(std::malloc(n ? n : 1)); }
void* operator new[](size_t n) { return Track(std::malloc(n ? n : 1)); }
void operator delete(void* p) noexcept { Untrack(p); }
void operator delete[](void* p) noexcept { Untrack(p); }
// The sized deletes ignore the size they are given and measure the block themselves, so their
// count matches the unsized forms.
void operator delete(void* p, size_t) noexcept { Untrack(p); }
void operator delete[](void* p, size_t) noexcept { Untrack(p); }

namespace {

using namespace corvelle::dnc;

// About 100 MB of generated program.
constexpr size_t kBenchLines = 2700000;

const std::string& ProgramCrLf() { return corvelle::bench::ProgramCrLf(kBenchLines); }
const std::string& ProgramLf() { return corvelle::bench::ProgramLf(kBenchLines); }

void RunPreparation(benchmark::State& state, const std::string& text, bool eia,
                    const char* endSequence = "") {
  // The machine entry sends neither comments nor spaces, has Eob 0, uses CharCode 1 for EIA and 0
  // otherwise, and takes the given end sequence, empty unless a caller passes one.
  MEntry m;
  m.SetTrigger(kTrigEndSequence, endSequence);
  m.Eob = 0;
  m.NoSendComments = true;
  m.NoSendSpaces = true;
  m.CharCode = eia ? 1 : 0;
  DncTransfer transfer;
  SendPreparationInput input;
  input.text = text;
  input.machine = &m;
  // extra keeps the largest growth seen over all iterations; written keeps the count of the last
  // successful run.
  size_t extra = 0;
  int64_t written = 0;
  for (auto _ : state) {
    const size_t before = gLive.load();
    // The peak restarts at the live total before each run, so peak minus before is only what this
    // preparation added: for example 100 MB live before and a 130 MB peak give 30 MB.
    gPeak = before;
    const SendPreparationResult r = PrepareSendFile(input, transfer);
    extra = std::max(extra, gPeak.load() - before);
    // On failure the run stops with the engine's own error message.
    if (!r.ok) {
      state.SkipWithError(r.error.c_str());
      break;
    }
    written = r.count;
  }
  // The file the transfer names is removed once, after all iterations.
  if (!transfer.DncTempFile.empty()) ::unlink(transfer.DncTempFile.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
  state.counters["text_bytes"] = static_cast<double>(text.size());
  state.counters["written_bytes"] = static_cast<double>(written);
  state.counters["peak_extra_bytes"] = static_cast<double>(extra);
  // With 30 MB extra over 100 MB of text the ratio is 0.3; empty text gives 0 instead of a
  // division by zero.
  state.counters["peak_extra_ratio"] =
      text.empty() ? 0.0 : static_cast<double>(extra) / static_cast<double>(text.size());
}

void BM_PrepareSendFileFiltersCrLf(benchmark::State& state) {
  RunPreparation(state, ProgramCrLf(), false);
}
void BM_PrepareSendFileFiltersLf(benchmark::State& state) {
  RunPreparation(state, ProgramLf(), false);
}
void BM_PrepareSendFileEiaCrLf(benchmark::State& state) {
  RunPreparation(state, ProgramCrLf(), true);
}
void BM_PrepareSendFileEiaLf(benchmark::State& state) { RunPreparation(state, ProgramLf(), true); }
// An end sequence the text does not hold: every byte is read for it as a
// control would read it (outside comments, a whole word).
void BM_PrepareSendFileEndSequenceCrLf(benchmark::State& state) {
  RunPreparation(state, ProgramCrLf(), false, "M99");
}
void BM_PrepareSendFileEndSequenceLf(benchmark::State& state) {
  RunPreparation(state, ProgramLf(), false, "M99");
}

BENCHMARK(BM_PrepareSendFileFiltersCrLf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareSendFileFiltersLf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareSendFileEiaCrLf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareSendFileEiaLf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareSendFileEndSequenceCrLf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareSendFileEndSequenceLf)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
