// Throughput and memory of the own Xon/Xoff send loop over a line that never
// holds the output: what the loop itself costs per byte.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>

#include "bench_support.h"
#include "dnc/send_loop.h"
#include "heap_tracking.h"
#include "platform/serial/serial_link.h"

namespace {

using namespace corvelle::dnc;
using corvelle::platform::OpenResult;
using corvelle::platform::SerialSettings;

// About 100 MB of generated program.
constexpr size_t kBenchLines = 2700000;

// A line with no speed limit: every byte is gone as soon as it is written.
class UnthrottledLink : public corvelle::platform::SerialLink {
 public:
  // Each clock reading adds one to tickUs_, so time in this link moves by one unit per call
  // whatever the wall clock does.
  UnthrottledLink() : SerialLink([this] { return ++tickUs_; }) {}
  ~UnthrottledLink() override { Close(); }
  // Bytes that reached DoWrite; zeroed before each send and compared with the loop's total
  // afterwards.
  int64_t written = 0;

 protected:
  OpenResult DoOpen(const SerialSettings&, QString*) override { return OpenResult::Opened; }
  void DoClose() override {}
  // Every write is taken whole, so the loop never sees a short write.
  int DoWrite(const char*, int length) override {
    written += length;
    return length;
  }
  // The device is reported as never holding any queued bytes.
  int DeviceQueued() const override { return 0; }
  void DoFlushOutput() override {}
  void DoFlushInput() override {}
  void DoSetRTS(bool) override {}
  void DoSetDTR(bool) override {}
  void DoSendBreak(int) override {}
  void OutputQueued() override {
    while (OutputPending()) PumpOutput();
  }

 private:
  int64_t tickUs_ = 0;
};

void EnsureApplication() {
  // argc and argv are static because QCoreApplication requires them to stay valid for its whole
  // lifetime; the application is made only if none exists yet.
  static int argc = 1;
  static char name[] = "bench_dnc";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

void BM_XonXoffSendLoop(benchmark::State& state) {
  EnsureApplication();
  const std::string path = corvelle::bench::BenchProgramPath(kBenchLines);
  UnthrottledLink link;
  SerialSettings settings;
  settings.comNumber = 90;
  settings.baud = 2000000000;
  settings.softwareFlow = corvelle::platform::SoftwareFlow::Both;
  if (link.Open(settings) != OpenResult::Opened) {
    state.SkipWithError("link did not open");
    return;
  }
  RealTransferClock clock;
  SendLoopConfig config;
  config.file = QString::fromStdString(path);
  int64_t total = 0;
  size_t extra = 0;
  for (auto _ : state) {
    // The link is opened once and shared, while each iteration gets a fresh loop and event loop.
    XonXoffSendLoop loop(link, clock);
    QEventLoop events;
    QObject::connect(&loop, &XonXoffSendLoop::Finished, &events, &QEventLoop::quit);
    // Heap use is measured from the live bytes just before Start, and the largest extra over all
    // iterations is kept.
    const size_t before = corvelle::bench::HeapLiveBytes();
    corvelle::bench::ResetHeapPeak();
    link.written = 0;
    loop.Start(config);
    // Finished may already have fired inside Start, and quit before exec has no effect, so exec is
    // entered only while the loop is still active.
    if (loop.Active()) events.exec();
    extra = std::max(extra, corvelle::bench::HeapPeakBytes() - before);
    total = loop.TotalBytes();
    // Any difference between what the link received and what the loop counted ends the benchmark
    // with an error.
    if (link.written != total) {
      state.SkipWithError("bytes lost");
      break;
    }
  }
  // Throughput uses the last iteration's total for every iteration.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * total);
  state.counters["file_bytes"] = static_cast<double>(total);
  state.counters["peak_extra_bytes"] = static_cast<double>(extra);
}

BENCHMARK(BM_XonXoffSendLoop)->Unit(benchmark::kMillisecond);

}  // namespace
