// How much of a 115,200-baud line the own Xon/Xoff send loop keeps busy: a
// program sent over a simulated line that carries characters at the line's
// speed, on a fake clock, so the share depends on the loop alone and not on
// the machine's load. line_share is the line time the bytes need over the
// time the send took (1.0: not one idle character time).
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "bench_support.h"
#include "dnc/send_loop.h"
#include "dnc/transfer_clock.h"
#include "platform/serial/simulated_link.h"

namespace {

using namespace corvelle::dnc;
using corvelle::platform::OpenResult;
using corvelle::platform::SerialSettings;
using corvelle::platform::SimulatedClock;
using corvelle::platform::SimulatedLink;

constexpr int kBaud = 115200;
constexpr size_t kProgramLines = 5000;
constexpr int kOutputBuffer = 4096;
constexpr int64_t kLimitUs = int64_t{3600} * 1000 * 1000;

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "bench_dnc";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// state.range(0): 1 for drip feed (one block per put), 0 for five blocks.
void BM_XonXoffLineShare(benchmark::State& state) {
  EnsureApplication();
  const std::string path = corvelle::bench::BenchProgramPath(kProgramLines);
  double share = 0;
  int64_t bytes = 0;
  for (auto _ : state) {
    SimulatedClock clock;
    SimulatedLink link(clock);
    FakeTransferClock fake(clock, &link);
    SerialSettings settings;
    settings.comNumber = 91;
    settings.baud = kBaud;
    settings.outSize = kOutputBuffer;
    settings.softwareFlow = corvelle::platform::SoftwareFlow::Both;
    if (link.Open(settings) != OpenResult::Opened) {
      state.SkipWithError("link did not open");
      return;
    }
    link.SetPeerFraming({kBaud, 8, corvelle::platform::Parity::None, 1});
    XonXoffSendLoop loop(link, fake);
    loop.SetTimeouts(DncTimeouts{});
    SendLoopConfig config;
    config.file = QString::fromStdString(path);
    config.lineDelayMs = state.range(0) != 0 ? 1 : 0;
    const int64_t startUs = clock.NowUs();
    loop.Start(config);
    int64_t received = 0;
    fake.AdvanceUntil(
        [&] {
          received += link.PeerTake().size();
          return !loop.Active() && received >= loop.TotalBytes();
        },
        kLimitUs);
    bytes = loop.TotalBytes();
    if (received != bytes || link.PeerArrivalTimes().empty()) {
      state.SkipWithError("bytes lost");
      return;
    }
    const int64_t tookUs = link.PeerArrivalTimes().back() - startUs;
    share = static_cast<double>(link.LineTimeUs(bytes)) / static_cast<double>(tookUs);
  }
  state.counters["line_share"] = share;
  state.counters["file_bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_XonXoffLineShare)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
