// Printing a large program to PDF through the main window's page renderer, one
// page at a time: pages per second and how far the process's resident memory
// grows during the run (it should not grow with the number of pages). The
// generated program (CR LF) and the same program with LF breaks.
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <fstream>
#include <memory>
#include <string>

#include "bench_support.h"
#include "shell/main_form.h"
#include "shell/main_form_parts.h"
#include "shell/mdi_child.h"
#include "shell/print_job.h"
#include "shell/settings/reg_data.h"
#include "tests/support/main_form_access.h"

namespace {

// Resident memory of this process now, in bytes.
double ResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      double kb = 0;
      status >> kb;
      return kb * 1024;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

struct Printing {
  QTemporaryDir config, out;
  std::unique_ptr<corvelle::TMainForm> form;
};

Printing& Shared() {
  static Printing p = [] {
    Printing s;
    qputenv("CORVELLE_CONFIG_DIR", s.config.path().toLocal8Bit());
    s.form = std::make_unique<corvelle::TMainForm>();
    s.form->FormCreate();
    return s;
  }();
  return p;
}

// A document window holding `lines` generated lines, with CR LF or LF breaks.
corvelle::TMDIChild* Document(std::size_t lines, bool lf) {
  Printing& p = Shared();
  std::string text = corvelle::bench::LoadBenchProgram(lines);
  if (lf) std::erase(text, '\r');
  const QString path =
      p.out.path() + QString("/program_%1_%2.nc").arg(lines).arg(lf ? "lf" : "crlf");
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(text.data(), static_cast<qint64>(text.size()));
  file.close();
  p.form->mnuFNewClick();
  corvelle::TMDIChild* child = p.form->ActiveChild();
  child->LoadFile(path, false);
  return child;
}

void BM_PrintToPdf(benchmark::State& state) {
  const auto lines = static_cast<std::size_t>(state.range(0));
  const bool lf = state.range(1) != 0;
  Printing& p = Shared();
  corvelle::TMDIChild* child = Document(lines, lf);
  const QStringList printers = corvelle::PrinterChoices();
  corvelle::PrintJob job;
  job.Lines = {1, child->LineCount()};
  job.Heading = "bench";
  job.Margin = 0.2;
  job.Font = {"Courier New", 10, 0};
  job.Options = corvelle::kPrintEditorColours | corvelle::kPrintPageNumbers;
  job.PdfFile = p.out.path() + "/out.pdf";
  p.form->DocumentSettings()->SetPrintOptions(job.Options);
  int pages = 0;
  double startRss = 0, peakRss = 0;
  for (auto _ : state) {
    auto printer = corvelle::MakePrinter(printers, printers.size() - 1);
    startRss = peakRss = ResidentBytes();
    QString error;
    const auto outcome = corvelle::RunPrintJob(
        *printer, job,
        [&](QPainter& dc, const corvelle::PrintPageCall& c) {
          corvelle::testing::PartsOf(*p.form).print->PrintPages(child, c.Page, c.First, c.Last,
                                                                c.Heading, c.LeftX, dc, c.Normal,
                                                                c.Bold, c.Mode, c.Split, c.Options);
        },
        [&](int page, int) {
          pages = page;
          if (page % 50 == 0) peakRss = std::max(peakRss, ResidentBytes());
          return true;
        },
        &error);
    if (outcome != corvelle::PrintOutcome::Printed) state.SkipWithError(qPrintable(error));
  }
  state.counters["pages"] = pages;
  state.counters["pages_per_s"] =
      benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["rss_growth_MB"] = (peakRss - startRss) / (1024.0 * 1024.0);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * child->LineCount());
  child->SetModified(false);
  child->close();
}
// Lines: 10,000 and 100,000; breaks: CR LF (0) and LF (1).
BENCHMARK(BM_PrintToPdf)
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Shared().form.reset();
  return 0;
}
