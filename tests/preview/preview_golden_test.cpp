// The preview paths of the sample programs, point by point, against the
// copies kept in tests/data/preview/golden.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ncmodel/nc_context.h"
#include "preview/preview_path.h"
#include "tests/data/golden_text.h"

namespace corvelle::preview {
namespace {

using corvelle::testing::ExpectGoldenText;
using corvelle::testing::GoldenNumber;
using corvelle::testing::ReadProgram;

std::string Dump(const PreviewState& s) {
  std::string out = "work: " + s.workMessage + "\n";
  out += std::string("y word: ") + (s.yWordSeen ? "yes" : "no") + "\n";
  for (int a = 0; a < 3; ++a)
    out +=
        "extent: " + GoldenNumber(s.extents.min[a]) + " " + GoldenNumber(s.extents.max[a]) + "\n";
  for (const PreviewPoint& p : s.points) {
    char head[60];
    std::snprintf(head, sizeof head, "%d %d %08x", p.line, p.step, p.flags);
    out += std::string(head) + " | " + GoldenNumber(p.x) + " " + GoldenNumber(p.y) + " " +
           GoldenNumber(p.z) + " | " + GoldenNumber(p.tool) + " " + GoldenNumber(p.feed) + " " +
           GoldenNumber(p.speed) + "\n";
  }
  return out;
}

// One sample: the program and golden paths relative to the folders named in the field comments,
// the reader's file type, and whether it is built as a turning program.
struct Sample {
  const char* Program;  // under tests/data
  int FileType;
  bool Lathe;
  const char* Golden;  // under tests/data/preview/golden
};

constexpr Sample kSamples[] = {
    {"../../examples/mill_pocket_and_drill.nc", FileTypeGCode, false,
     "mill_pocket_and_drill.points"},
    {"../../examples/lathe_shaft.nc", FileTypeGCode, true, "lathe_shaft.points"},
    {"../../examples/plate_profile.apt", FileTypeAptCl, false, "plate_profile.points"},
    {"ncmodel/apt/bracket.cl", FileTypeAptCl, false, "bracket.points"},
    {"ncmodel/conv/drill_program.txt", FileTypeConversational, false, "conv_drill.points"},
    {"ncmodel/conv/labels_program.txt", FileTypeConversational, false, "conv_labels.points"},
    {"ncmodel/small_program.nc", FileTypeGCode, false, "small_program.points"},
    {"analysis/golden/offsets_cycles.nc", FileTypeGCode, false, "offsets_cycles.points"},
    {"analysis/golden/incremental.nc", FileTypeGCode, false, "incremental.points"},
    {"ncmodel/walker/modal_mix.nc", FileTypeGCode, false, "modal_mix.points"},
};

TEST(PreviewGolden, SampleProgramsKeepTheirPoints) {
  for (const Sample& s : kSamples) {
    SCOPED_TRACE(s.Program);
    // An empty read ends the whole test here, so no later sample is compared against an empty
    // path.
    const std::string text = ReadProgram(std::string(CORVELLE_TEST_DATA) + "/" + s.Program);
    ASSERT_FALSE(text.empty());
    // Each program is built twice, first counting feed moves only and then counting every move.
    // The second build is compared with the golden of the same name prefixed "all_", such as
    // all_bracket.points.
    for (const bool countAll : {false, true}) {
      PreviewState state;
      state.lathe = s.Lathe;
      // A turning program also gets the G18 option word before it is read.
      if (s.Lathe) state.readerOptionWord = kOptionWordPlaneG18;
      BuildPreviewPath(state, text, s.FileType, countAll);
      ExpectGoldenText(std::string("preview/golden/") + (countAll ? "all_" : "") + s.Golden,
                       Dump(state));
    }
  }
}

}  // namespace
}  // namespace corvelle::preview
