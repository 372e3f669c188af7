// How much of a 115,200-baud line a DNC send keeps busy through a real
// serial device: a pseudo-terminal whose far end is read by a control that
// takes characters no faster than the line carries them (a pseudo-terminal
// itself ignores the baud rate), and loses the line time in which nothing
// had come. The program goes once through the own Xon/Xoff loop and once
// through the protocol's ASCII send, in the real-port link with the
// program's event loop, and once more each with a busy window (the event
// loop blocked for 20 ms of every 50, as while a large document repaints).
// line_share is bytes / (elapsed * 11,520 B/s), from the control's first
// character to its last; 1.0 is a line never idle.
//
// CORVELLE_LINE_USE_BYTES sets the program's size (100,000 by default).
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "bench_programs.h"
#include "dnc/port_setup.h"
#include "dnc/protocol_engine.h"
#include "dnc/send_loop.h"
#include "dnc/transfer_clock.h"
#include "platform/serial/serial_port_link.h"

namespace {

using namespace corvelle::dnc;
using corvelle::platform::OpenResult;
using corvelle::platform::SerialPortLink;
using corvelle::platform::SerialSettings;
using corvelle::platform::SoftwareFlow;

constexpr int kBaud = 115200;
constexpr double kLineCharsPerSecond = kBaud / 10.0;  // 8N1: ten bits a character
constexpr int kPort = 93;
constexpr std::size_t kSourceLines = 20000;
constexpr int64_t kDefaultBytes = 100000;
// How often the control looks at its line.
constexpr int64_t kLookUs = 500;
constexpr int kSendLimitMs = 120000;
// How often the benchmark looks whether the send and the control are done.
constexpr int kLookMs = 10;
// A busy window: the event loop is held this long, this often.
constexpr int kBusyMs = 20;
constexpr int kBusyEveryMs = 50;

int64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "bench_dnc_line_use";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

int64_t ProgramBytes() {
  const QByteArray size = qgetenv("CORVELLE_LINE_USE_BYTES");
  bool ok = false;
  const int64_t n = size.toLongLong(&ok);
  return ok && n > 0 ? n : kDefaultBytes;
}

// The first `bytes` of the generated program, cut after a whole block.
std::string ProgramText(int64_t bytes) {
  const std::string& all = corvelle::bench::ProgramCrLf(kSourceLines);
  if (static_cast<int64_t>(all.size()) <= bytes) return all;
  const std::size_t end = all.find('\n', static_cast<std::size_t>(bytes));
  return all.substr(0, end == std::string::npos ? all.size() : end + 1);
}

struct ControlRead {
  int64_t bytes = 0;
  int64_t firstUs = 0;
  int64_t lastUs = 0;
};

// The control: reads the far end of the terminal at the line's rate. What
// the line could have carried since the last look may be read now; when
// less than that is there, the sender had let the line run dry and the rest
// of that time is lost. (A late look loses nothing: a sender that keeps pace
// has left the bytes waiting.)
void ReadAtLineSpeed(int master, int64_t expected, const std::atomic<bool>& quit,
                     ControlRead* out) {
  const double perUs = kLineCharsPerSecond / 1e6;
  double credit = 0;
  int64_t last = 0;
  char buffer[4096];
  while (out->bytes < expected && !quit) {
    if (out->bytes == 0) {
      // Until the first character the line is not counted.
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      const ssize_t n = ::read(master, buffer, 1);
      if (n <= 0) continue;
      out->bytes = n;
      out->firstUs = out->lastUs = last = NowUs();
      continue;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(kLookUs));
    const int64_t now = NowUs();
    credit += static_cast<double>(now - last) * perUs;
    last = now;
    const int want = std::min<int>(static_cast<int>(credit), sizeof buffer);
    if (want <= 0) continue;
    const ssize_t n = ::read(master, buffer, static_cast<size_t>(want));
    credit = n < want ? 0.0 : credit - static_cast<double>(n);
    if (n <= 0) continue;
    out->bytes += n;
    out->lastUs = now;
  }
}

enum class Path { OwnLoop, Protocol };

// state.range(0): 0 the own loop, 1 the protocol; range(1): 1 a busy window.
void BM_LineUseThroughPseudoTerminal(benchmark::State& state) {
  EnsureApplication();
  const Path path = state.range(0) == 0 ? Path::OwnLoop : Path::Protocol;
  const bool busy = state.range(1) != 0;
  QTemporaryDir dir;
  const std::string text = ProgramText(ProgramBytes());
  const QString file = dir.filePath("program.nc");
  std::ofstream(file.toStdString(), std::ios::binary) << text;
  const auto total = static_cast<int64_t>(text.size());
  double share = 0;
  for (auto _ : state) {
    int master = -1, slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
      state.SkipWithError("no pseudo-terminal");
      return;
    }
    qputenv("CORVELLE_COM" + QByteArray::number(kPort), name);
    SerialPortLink link;
    SerialSettings settings;
    settings.comNumber = kPort;
    settings.baud = kBaud;
    // As a machine's port is opened: Xon/Xoff with the large output buffer
    // for the own loop, no flow control with the small one for ASCII.
    settings.softwareFlow = path == Path::OwnLoop ? SoftwareFlow::Both : SoftwareFlow::None;
    settings.outSize = path == Path::OwnLoop ? kOutSizeLarge : kOutSizeSmall;
    if (link.Open(settings) != OpenResult::Opened) {
      state.SkipWithError("the link did not open");
      return;
    }
    RealTransferClock clock;
    XonXoffSendLoop loop(link, clock);
    DncProtocol protocol(link, clock);
    bool finished = false;
    QObject::connect(&loop, &XonXoffSendLoop::Finished, [&] { finished = true; });
    QObject::connect(&protocol, &DncProtocol::ProtocolFinish, [&] { finished = true; });
    std::atomic<bool> quit{false};
    ControlRead read;
    std::thread control(ReadAtLineSpeed, master, total, std::cref(quit), &read);
    if (path == Path::OwnLoop) {
      SendLoopConfig config;
      config.file = file;
      config.eol = '\n';
      loop.Start(config);
    } else {
      DncProtocolSettings ascii;
      ascii.AsciiEOLChar = '\n';
      protocol.SetSettings(ascii);
      protocol.SetFileMask(file);
      protocol.StartTransmit();
    }
    // The program's event loop, waiting for events as a window's does.
    QTimer look;
    look.start(kLookMs);
    QTimer busyWindow;
    QObject::connect(&busyWindow, &QTimer::timeout,
                     [] { std::this_thread::sleep_for(std::chrono::milliseconds(kBusyMs)); });
    if (busy) busyWindow.start(kBusyEveryMs);
    QDeadlineTimer deadline(kSendLimitMs);
    while (!(finished && read.bytes >= total) && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    quit = true;
    control.join();
    link.Close();
    ::close(slave);
    ::close(master);
    qunsetenv(("CORVELLE_COM" + QByteArray::number(kPort)).constData());
    if (read.bytes != total) {
      state.SkipWithError("the control did not get the whole program");
      return;
    }
    const double elapsedUs =
        static_cast<double>(read.lastUs - read.firstUs) + 1e6 / kLineCharsPerSecond;
    share = static_cast<double>(read.bytes) / (elapsedUs * kLineCharsPerSecond / 1e6);
  }
  state.counters["line_share"] = share;
  state.counters["program_bytes"] = static_cast<double>(total);
  state.SetLabel(std::string(path == Path::OwnLoop ? "own Xon/Xoff loop" : "protocol ASCII send") +
                 (busy ? ", busy window" : ""));
}

BENCHMARK(BM_LineUseThroughPseudoTerminal)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
