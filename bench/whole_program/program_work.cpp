#include "program_work.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "analysis/analysis_pass.h"
#include "analysis/conversion_cases.h"
#include "analysis/conversion_output.h"
#include "backplot/path_model.h"
#include "bench_support.h"
#include "fresh_process_run.h"
#include "platform/mapped_file/mapped_file.h"
#include "preview/faskel.h"
#include "reader_work.h"
#include "tokenizer_work.h"

namespace corvelle::bench {
namespace {

void ReadThroughSink(std::string_view text, Figures& out) {
  out["records"] = static_cast<double>(ReadThroughCountingSink(text));
}

void Tokenize(std::string_view text, Figures& out) {
  const TokenizedCounts counts = TokenizeEveryBlock(text);
  out["blocks"] = static_cast<double>(counts.Blocks);
  out["words"] = static_cast<double>(counts.Words);
}

void BuildBackplot(std::string_view text, Figures& out) {
  const NcContext context;
  const backplot::ToolpathDocument doc{text, &context};
  backplot::ToolpathRequest request;
  request.Document = &doc;
  backplot::BackplotPath model;
  model.BuildToolpath(request, backplot::BackplotSettings());
  out["points"] = static_cast<double>(model.Data().Path.size());
  out["path_bytes"] = static_cast<double>(model.PathBytes());
  out["step_index_bytes"] = static_cast<double>(model.Data().StepIndex.size() * sizeof(int));
  // The work budget ended the build early: the program is not drawn whole.
  out["whole"] = model.Data().BuildStatusText.empty() ? 1.0 : 0.0;
}

// The scan and the first estimate, with the records the window keeps for
// Recalc still held at the end, as the window holds them.
void RunAnalysisPass(std::string_view text, Figures& out) {
  const NcContext context;
  const analysis::ProgramScan scan = analysis::ScanProgram(text, context);
  analysis::RecordCache cache;
  const analysis::EstimatePass pass = analysis::RunEstimate(scan, text, context, {}, cache);
  out["rows"] = static_cast<double>(pass.Rows.size());
  out["feed_minutes"] = pass.Estimate.Totals.LinearTime + pass.Estimate.Totals.ArcTime;
}

// The output written to a file as it is made (a temporary file renamed over
// the target), the way it reaches any destination: in pieces, never whole in
// memory.
void Convert(std::string_view text, int outputKind, Figures& out) {
  analysis::ConversionRequest request;
  request.FileType = FileTypeGCode;
  request.OutputKind = outputKind;
  request.Text = text;
  request.SourceName = "bench.nc";
  const std::string target = (std::filesystem::temp_directory_path() /
                              ("corvelle-whole-program-" + std::to_string(getpid()) + ".out"))
                                 .string();
  analysis::SafeFileTextSink file(target);
  analysis::RunConversion(request, [&file](int) -> analysis::CheckedOutput* { return &file; });
  out["output_bytes"] = static_cast<double>(file.Size());
  out["written"] = file.Commit() ? 1.0 : 0.0;
  std::remove(target.c_str());
}

constexpr int kPictureWidth = 800;
constexpr int kPictureHeight = 600;

int DrawPicture(const std::string& program) {
  const std::string bmp = (std::filesystem::temp_directory_path() /
                           ("corvelle-whole-program-" + std::to_string(getpid()) + ".bmp"))
                              .string();
  const double angles[3] = {0.0, 0.0, 0.0};
  const int result = CNCToBMP(program.c_str(), bmp.c_str(), kPictureWidth, kPictureHeight, nullptr,
                              angles, FASKEL_GCODE);
  std::remove(bmp.c_str());
  return result;
}

void DrawProgram(const std::string& program, Figures& out) {
  out["result"] = DrawPicture(program);
  // The picture of a path the work budget cut says so.
  out["whole"] = *CNCToBMPNotice() == '\0' ? 1.0 : 0.0;
}

// Brings up the OpenGL driver with the picture of a one-line program: its
// libraries and its first context cost the same for any program (tens of
// megabytes and a good part of a second), and would hide what the picture of
// the program itself costs. Its figures are reported apart.
void StartPictureDriver(Figures& out) {
  const std::string one = (std::filesystem::temp_directory_path() /
                           ("corvelle-whole-program-" + std::to_string(getpid()) + ".nc"))
                              .string();
  std::FILE* f = std::fopen(one.c_str(), "wb");
  if (f == nullptr) return;
  std::fputs("G1 X1 Y1\n", f);
  std::fclose(f);
  const PeakMeter meter;
  const auto start = std::chrono::steady_clock::now();
  DrawPicture(one);
  out["driver_seconds"] =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  out["driver_peak_bytes"] = meter.GrowthBytes();
  std::remove(one.c_str());
}

struct Timing {
  double Seconds = 0.0;
  double CpuSeconds = 0.0;
};

template <typename Work>
Timing Time(Work work) {
  const double cpuStart = ProcessCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  work();
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
          ProcessCpuSeconds() - cpuStart};
}

void RunWork(WorkKind kind, std::string_view text, const std::string& file, Figures& out) {
  switch (kind) {
    case WorkKind::Reader:
      ReadThroughSink(text, out);
      break;
    case WorkKind::Backplot:
      BuildBackplot(text, out);
      break;
    case WorkKind::Analysis:
      RunAnalysisPass(text, out);
      break;
    case WorkKind::Conversion:
      // The dialog's first output item: G-code with centres relative to the start.
      Convert(text, analysis::OutputGCodeRelative, out);
      break;
    case WorkKind::DxfConversion:
      Convert(text, analysis::OutputDxf, out);
      break;
    case WorkKind::Preview:
      // The file search's picture: the library reads the file itself.
      DrawProgram(file, out);
      break;
    case WorkKind::Tokenizer:
      Tokenize(text, out);
      break;
  }
}

}  // namespace

int RunWorkCase(std::string_view name, const std::string& file) {
  const WorkCase* found = nullptr;
  for (const WorkCase& c : kWorkCases)
    if (name == c.Name) found = &c;
  if (found == nullptr) {
    std::fprintf(stderr, "unknown case %.*s\n", static_cast<int>(name.size()), name.data());
    return 2;
  }
  std::error_code error;
  const auto textBytes = std::filesystem::file_size(file, error);
  if (error) {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), error.message().c_str());
    return 3;
  }
  // The preview reads the file itself; every other work is handed the text,
  // mapped as the preview maps it: a copy would be the slowest part of
  // reading it.
  platform::MappedFile mapped;
  if (found->Kind != WorkKind::Preview &&
      mapped.Open(file.c_str()) != platform::MapResult::Mapped) {
    std::fprintf(stderr, "%s: cannot be mapped\n", file.c_str());
    return 3;
  }
  const std::string_view text = mapped.View();
  Figures out;
  out["text_bytes"] = static_cast<double>(textBytes);
  if (found->Kind == WorkKind::Preview) StartPictureDriver(out);
  const PeakMeter meter;
  const Timing first = Time([&] { RunWork(found->Kind, text, file, out); });
  out["seconds"] = first.Seconds;
  out["cpu_seconds"] = first.CpuSeconds;
  out["peak_bytes"] = meter.GrowthBytes();
  out["started_at_mark"] = meter.StartedAtMark();
  // Once more in the same process, as a user meets them the second time
  // (the backplot built again, another picture, the text in memory): what
  // the process has set up stays.
  if (found->Kind == WorkKind::Reader || found->Kind == WorkKind::Backplot ||
      found->Kind == WorkKind::Preview || found->Kind == WorkKind::Tokenizer) {
    Figures again;
    const Timing warm = Time([&] { RunWork(found->Kind, text, file, again); });
    out["warm_seconds"] = warm.Seconds;
    out["warm_cpu_seconds"] = warm.CpuSeconds;
    if (again["result"] != 0) out["result"] = again["result"];
  }
  PrintFigures(out);
  return 0;
}

}  // namespace corvelle::bench
