// Throughput of the transform and rotate engines over a whole generated
// program, the engine alone: the text is in memory and the result goes into
// a string, as the workfile frame hands them over. Each runs on the program
// with CR LF breaks and again with LF breaks (the ...LF benchmarks).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "bench_support.h"
#include "calculators/rotate.h"
#include "calculators/transform.h"
#include "ncmodel/parse_block_words.h"

namespace {

using namespace corvelle;

// The static text is built on the first call, which each benchmark makes before its timed loop, so
// loading is never timed and every benchmark after the first shares the same string.
const std::string& Program() {
  static const std::string text = bench::LoadBenchProgram();
  return text;
}

// A conversational contour program of straight lines and circles with
// increments, comments and feeds (CORVELLE_BENCH_CONVERSATIONAL_LINES lines,
// 1,000,000 by default).
const std::string& ConversationalProgram() {
  // The lambda runs once; a non-numeric CORVELLE_BENCH_CONVERSATIONAL_LINES makes strtoul return
  // 0, and 0 or 1 leaves only the header line.
  static const std::string text = [] {
    std::size_t lines = 1000000;
    if (const char* n = std::getenv("CORVELLE_BENCH_CONVERSATIONAL_LINES"))
      lines = std::strtoul(n, nullptr, 10);
    std::string t;
    // Thirty-two bytes a line is only a starting capacity; longer lines simply grow the string.
    t.reserve(lines * 32);
    t += "0 BEGIN PGM BENCH MM\r\n";
    for (std::size_t i = 1; i < lines; ++i) {
      const std::string n = std::to_string(i);
      // For i = 1003 this gives 1003 % 997 = 6 and 1003 % 1000 = 3, so a is "6.3".
      const std::string a = std::to_string(i % 997) + "." + std::to_string(i % 1000);
      // Lines cycle through five shapes by i % 5; for i = 7 (remainder 2) and a = "7.7" the line
      // is "7 C X+7.7 Y+7.7 DR+".
      switch (i % 5) {
        case 0:
          t += n + " L X+" + a + " Y-" + a + " R0 F" + std::to_string(100 + i % 50) + "\r\n";
          break;
        case 1:
          t += n + " CC X+" + a + " Y+12.5\r\n";
          break;
        case 2:
          t += n + " C X+" + a + " Y+" + a + " DR+\r\n";
          break;
        case 3:
          t += n + " L IX+1.25 IY-0.5 FMAX\r\n";
          break;
        default:
          t += n + " ; pass " + n + "\r\n";
          break;
      }
    }
    return t;
  }();
  return text;
}

// The same program with LF line breaks, as CAM systems on Linux write them.
std::string WithLineFeeds(const std::string& text) {
  // The result can only be shorter than the input, so the input's size is enough capacity.
  std::string lf;
  lf.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf.push_back(text[i]);
  return lf;
}

const std::string& ProgramLF() {
  // Built once from Program(), so the conversion is paid on the first LF benchmark only and is
  // never timed.
  static const std::string text = WithLineFeeds(Program());
  return text;
}

const std::string& ConversationalProgramLF() {
  static const std::string text = WithLineFeeds(ConversationalProgram());
  return text;
}

template <typename Engine>
void RunOver(benchmark::State& state, const std::string& text, Engine&& engine) {
  // The output string lives outside the loop and is cleared each iteration instead of being made
  // anew.
  std::string out;
  for (auto _ : state) {
    out.clear();
    engine(text, out);
    benchmark::DoNotOptimize(out.data());
  }
  // Throughput counts input bytes, so an LF run reports one byte fewer per line than its CR LF
  // twin for the same lines; out_bytes is the size from the last iteration.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
  state.counters["out_bytes"] = static_cast<double>(out.size());
}

TransformSettings AddToAxes() {
  // Row 0 adds 1.5 to X and Y with 1 decimal, row 1 adds -0.25 to Z with 2 decimals, and row 2 is
  // left empty.
  std::array<std::string, kTransformRows> letters{"XY", "Z", ""};
  std::array<double, kTransformRows> amounts{1.5, -0.25, 0};
  std::array<int, kTransformRows> ops{TransformAdd, TransformAdd, 0};
  std::array<int, kTransformRows> decimals{1, 2, 0};
  return PrepareTransform(letters, amounts, ops, 0, -1, 0, decimals, {0, 0}, false);
}

void TransformAddXYZOn(benchmark::State& state, const std::string& text) {
  const TransformSettings s = AddToAxes();
  const NcContext context;
  int reports = 0;
  // Only this and RotateGCodeOn hand the engine a progress callback; it does nothing but count
  // calls.
  const ProgressCallback progress = [&](double) { ++reports; };
  RunOver(state, text, [&](const std::string& t, std::string& out) {
    WriteTransformText(FileTypeGCode, t, s, context, out, progress);
  });
}
void BM_TransformAddXYZ(benchmark::State& state) { TransformAddXYZOn(state, Program()); }
BENCHMARK(BM_TransformAddXYZ)->Unit(benchmark::kMillisecond);
void BM_TransformAddXYZLF(benchmark::State& state) { TransformAddXYZOn(state, ProgramLF()); }
BENCHMARK(BM_TransformAddXYZLF)->Unit(benchmark::kMillisecond);

void TransformFeedsClampedOn(benchmark::State& state, const std::string& text) {
  std::array<std::string, kTransformRows> letters{"F", "", ""};
  std::array<double, kTransformRows> amounts{0.5, 0, 0};
  std::array<int, kTransformRows> ops{TransformMultiply, 0, 0};
  std::array<int, kTransformRows> decimals{0, 0, 0};
  // Unlike AddToAxes, this passes the pair {1.0, 99.0} and true instead of {0, 0} and false, with
  // row 0 applying TransformMultiply by 0.5 to F.
  const TransformSettings s =
      PrepareTransform(letters, amounts, ops, 0, -1, 0, decimals, {1.0, 99.0}, true);
  const NcContext context;
  RunOver(state, text, [&](const std::string& t, std::string& out) {
    WriteTransformText(FileTypeGCode, t, s, context, out);
  });
}
void BM_TransformFeedsClamped(benchmark::State& state) {
  TransformFeedsClampedOn(state, Program());
}
BENCHMARK(BM_TransformFeedsClamped)->Unit(benchmark::kMillisecond);
void BM_TransformFeedsClampedLF(benchmark::State& state) {
  TransformFeedsClampedOn(state, ProgramLF());
}
BENCHMARK(BM_TransformFeedsClampedLF)->Unit(benchmark::kMillisecond);

void TransformConversationalXYOn(benchmark::State& state, const std::string& text) {
  // The generated conversational text has no Z words, so the Z row of AddToAxes finds nothing to
  // change there.
  const TransformSettings s = AddToAxes();
  const NcContext context;
  RunOver(state, text, [&](const std::string& t, std::string& out) {
    WriteTransformText(FileTypeConversational, t, s, context, out);
  });
}
void BM_TransformConversationalXY(benchmark::State& state) {
  TransformConversationalXYOn(state, ConversationalProgram());
}
BENCHMARK(BM_TransformConversationalXY)->Unit(benchmark::kMillisecond);
void BM_TransformConversationalXYLF(benchmark::State& state) {
  TransformConversationalXYOn(state, ConversationalProgramLF());
}
BENCHMARK(BM_TransformConversationalXYLF)->Unit(benchmark::kMillisecond);

RotateSettings Turn30() {
  // Only angle, centre and output decimals are set; every other field keeps its default.
  RotateSettings s;
  s.angle = 30.0;
  s.centre = {10.0, -5.0};
  s.decimalsOut = 3;
  return s;
}

void RotateGCodeOn(benchmark::State& state, const std::string& text) {
  const RotateSettings s = Turn30();
  const NcContext context;
  int reports = 0;
  const ProgressCallback progress = [&](double) { ++reports; };
  RunOver(state, text, [&](const std::string& t, std::string& out) {
    WriteRotateText(FileTypeGCode, t, s, context, out, progress);
  });
}
void BM_RotateGCode(benchmark::State& state) { RotateGCodeOn(state, Program()); }
BENCHMARK(BM_RotateGCode)->Unit(benchmark::kMillisecond);
void BM_RotateGCodeLF(benchmark::State& state) { RotateGCodeOn(state, ProgramLF()); }
BENCHMARK(BM_RotateGCodeLF)->Unit(benchmark::kMillisecond);

void RotateConversationalOn(benchmark::State& state, const std::string& text) {
  const RotateSettings s = Turn30();
  const NcContext context;
  RunOver(state, text, [&](const std::string& t, std::string& out) {
    WriteRotateText(FileTypeConversational, t, s, context, out);
  });
}
void BM_RotateConversational(benchmark::State& state) {
  RotateConversationalOn(state, ConversationalProgram());
}
BENCHMARK(BM_RotateConversational)->Unit(benchmark::kMillisecond);
void BM_RotateConversationalLF(benchmark::State& state) {
  RotateConversationalOn(state, ConversationalProgramLF());
}
BENCHMARK(BM_RotateConversationalLF)->Unit(benchmark::kMillisecond);

// For comparison: the tokenizer alone over every line, each line copied.
// The engines cannot be faster than this.
void BM_TokenizeAndCopyForReference(benchmark::State& state) {
  // This reference runs on the G-code program only, with no conversational or LF variant.
  const NcContext context;
  // One record is reused for every line, so parsing does not build a new one per line.
  ParsedBlockRecord words;
  RunOver(state, Program(), [&](const std::string& t, std::string& out) {
    ForEachLine(t, [&](const TextLine& line) {
      // The tokenizer reads from the whole text at the line's offset, not from a copy of the line.
      ParseBlockWords(t, line.offset, context, words);
      // Content and ending are appended in that order, so out_bytes is the sum of every line's
      // content and ending.
      out.append(line.content);
      out.append(line.ending);
      return true;
    });
  });
}
BENCHMARK(BM_TokenizeAndCopyForReference)->Unit(benchmark::kMillisecond);

}  // namespace
