// The generator's 100 MB program of arcs (2,560,000 lines) is drawn whole,
// its last block included, by the backplot and by the preview within the
// work budget; a preview the budget cuts says so in its picture.
//
// The whole program, generated and built twice in a debug build on a
// machine of two cores, would take minutes. The generator repeats one
// pattern of sixteen lines and a build charges what it keeps for each line,
// so the test generates the same program at a twentieth of its length and
// gives each build a twentieth of the budget: what fits there fits the
// whole program in the whole budget. bench_whole_program draws the real one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "backplot/path_model.h"
#include "bmp_picture.h"
#include "gen_program_lib.h"
#include "preview/faskel.h"
#include "preview/picture_notice.h"
#include "preview/preview_entry.h"

namespace corvelle::preview {
namespace {

constexpr std::size_t kArcProgramLines = 2560000;  // 100 MB
constexpr std::size_t kScale = 20;
constexpr std::size_t kLines = kArcProgramLines / kScale;
constexpr std::size_t kScaledBudget = kWorkBudgetBytes / kScale;
// A budget the program outgrows: the picture is cut about half way.
constexpr std::size_t kCutBudget = kScaledBudget / 2;
constexpr int kPictureWidth = 200, kPictureHeight = 150;
constexpr double kTopView[3] = {0.0, 0.0, 0.0};
constexpr std::uint32_t kColours[3] = {testing::kRefWhite, testing::kRefBlue, testing::kRefMagenta};

// The 1-based line of the program's last move: the last line that starts
// with a block number (the generator numbers its moves and tool changes,
// and a tool change comes only before a move).
std::int32_t LastMoveLine(std::string_view text) {
  std::int32_t line = 0, last = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    ++line;
    if (text[at] == 'N') last = line;
    const std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return last;
}

class ArcProgram : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    text_ = new std::string(bench::GenerateProgram(kLines));
    lastMove_ = LastMoveLine(*text_);
  }
  static void TearDownTestSuite() {
    delete text_;
    text_ = nullptr;
  }
  void SetUp() override {
    folder_ =
        std::filesystem::temp_directory_path() / ("faskel-arcs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    program_ = (folder_ / "arcs.nc").string();
    testing::WriteText(program_, *text_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  static std::string* text_;
  static std::int32_t lastMove_;
  std::filesystem::path folder_;
  std::string program_;
};

std::string* ArcProgram::text_ = nullptr;
std::int32_t ArcProgram::lastMove_ = 0;

TEST_F(ArcProgram, BackplotDrawsTheLastBlockWithinTheBudget) {
  ASSERT_GT(lastMove_, static_cast<std::int32_t>(kLines) - 4);
  const NcContext context;
  const backplot::ToolpathDocument doc{*text_, &context};
  backplot::ToolpathRequest request;
  request.Document = &doc;
  request.WorkBytes = kScaledBudget;
  backplot::BackplotPath model;
  model.BuildToolpath(request, backplot::BackplotSettings{});
  EXPECT_EQ(model.Data().BuildStatusText, "");
  ASSERT_GE(model.Data().Path.size(), 2u);
  EXPECT_EQ(model.Data().Path.back().Flags, backplot::PathFlagBits::EndMarker);
  EXPECT_EQ(model.Data().Path.BlockAt(model.Data().Path.size() - 2).Line, lastMove_);
  EXPECT_EQ(model.Data().StepIndex.back(), static_cast<int>(model.Data().Path.size()) - 1);
}

TEST_F(ArcProgram, PreviewDrawsTheLastBlockWithinTheBudget) {
  PreviewState state;
  state.workBytes = kScaledBudget;
  BuildPicturePath(state, *text_, FASKEL_GCODE);
  EXPECT_EQ(state.workMessage, "");
  // Only the program's end (M30, the next line) may come after the move.
  ASSERT_FALSE(state.points.empty());
  EXPECT_LE(state.points.back().line, lastMove_ + 1);
  std::size_t last = state.points.size() - 1;
  while (last > 0 && state.points[last].line > lastMove_) --last;
  EXPECT_EQ(state.points[last].line, lastMove_);

  // The picture says nothing over the path: the program has no rapid move,
  // so no pixel is in their colour.
  const std::string bmp = (folder_ / "whole.bmp").string();
  std::string notice = "left over";
  ASSERT_EQ(MakePicture(program_.c_str(), bmp.c_str(), kPictureWidth, kPictureHeight, kColours,
                        kTopView, FASKEL_GCODE, &notice, kScaledBudget),
            FASKEL_OK);
  EXPECT_EQ(notice, "");
  const testing::Picture p(bmp);
  ASSERT_TRUE(p.Valid());
  EXPECT_EQ(p.Count(testing::kMagenta), 0);
  EXPECT_GT(p.Count(testing::kBlue), 100);
}

TEST_F(ArcProgram, CutPreviewCarriesItsNotice) {
  const std::string bmp = (folder_ / "cut.bmp").string();
  std::string notice;
  ASSERT_EQ(MakePicture(program_.c_str(), bmp.c_str(), kPictureWidth, kPictureHeight, kColours,
                        kTopView, FASKEL_GCODE, &notice, kCutBudget),
            FASKEL_OK);
  EXPECT_EQ(
      notice.rfind("Work limit of " + std::to_string(kCutBudget >> 20) + " MB reached at line ", 0),
      0u)
      << notice;
  EXPECT_NE(notice.find(": the program is shown up to there"), std::string::npos) << notice;
  const testing::Picture p(bmp);
  ASSERT_TRUE(p.Valid());
  // Every magenta pixel is the notice's, in its band at the top.
  const int band = NoticeBandHeight(LayOutNotice(notice, kPictureWidth));
  EXPECT_GT(p.CountIn(testing::kMagenta, 0, 0, kPictureWidth, band), 100);
  EXPECT_EQ(p.CountIn(testing::kMagenta, 0, band, kPictureWidth, kPictureHeight), 0);
}

}  // namespace
}  // namespace corvelle::preview
