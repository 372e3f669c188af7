// A picture of a program cut short by the work budget says so across its
// top; a whole program's picture carries no such text.
#include "preview/picture_notice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bmp_picture.h"
#include "preview/faskel.h"
#include "preview/preview_entry.h"
#include "tests/data/ncmodel/bounded_fixture.h"

namespace corvelle::preview {
namespace {

using testing::Bgr;
using testing::Picture;

constexpr int kWidth = 200, kHeight = 150;
// Enough for some circles of the fixture, never for all of them.
constexpr std::size_t kSmallBudget = std::size_t{1} << 20;
constexpr double kTopView[3] = {0.0, 0.0, 0.0};
constexpr std::uint32_t kColours[3] = {testing::kRefWhite, testing::kRefBlue, testing::kRefMagenta};

class NoticePicture : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        std::filesystem::temp_directory_path() / ("faskel-notice-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Draws `program` with magenta rapid moves: the notice is written in
  // their colour, and no axis is drawn in it. The notice comes back in
  // `notice`.
  Picture Draw(const std::string& program, std::size_t budget, std::string& notice) {
    const std::string nc = (folder_ / "p.nc").string();
    const std::string bmp = (folder_ / "p.bmp").string();
    testing::WriteText(nc, program);
    const int result = MakePicture(nc.c_str(), bmp.c_str(), kWidth, kHeight, kColours, kTopView,
                                   FASKEL_GCODE, &notice, budget);
    EXPECT_EQ(result, FASKEL_OK);
    return Picture(bmp);
  }

  // The rows from the top that hold a pixel of `colour`, as runs.
  static int RunsOfRowsWith(const Picture& p, Bgr colour, int rows) {
    int runs = 0;
    bool inRun = false;
    for (int y = 0; y < rows; ++y) {
      const bool has = p.CountIn(colour, 0, y, p.Width(), y + 1) > 0;
      if (has && !inRun) ++runs;
      inRun = has;
    }
    return runs;
  }

  std::filesystem::path folder_;
};

TEST_F(NoticePicture, CutPictureSaysWhereItEnds) {
  std::string notice;
  const Picture p = Draw(corvelle::testing::BoundedFixture("circles.nc"), kSmallBudget, notice);
  ASSERT_TRUE(p.Valid());
  EXPECT_EQ(notice, "Work limit of 1 MB reached at line 8: the program is shown up to there");

  // The circles have no rapid move: every magenta pixel is the notice's. Its
  // lines of text stand in a band of the background at the top, over the
  // path, which goes on below it.
  const NoticeLayout layout = LayOutNotice(notice, kWidth);
  const int band = NoticeBandHeight(layout);
  ASSERT_GE(layout.lines.size(), 2u);
  EXPECT_GT(p.CountIn(testing::kMagenta, 0, 0, kWidth, band),
            100 * static_cast<int>(layout.lines.size()));
  EXPECT_EQ(p.CountIn(testing::kMagenta, 0, band, kWidth, kHeight), 0);
  EXPECT_EQ(RunsOfRowsWith(p, testing::kMagenta, band), static_cast<int>(layout.lines.size()));
  EXPECT_EQ(p.CountIn(testing::kBlue, 0, 0, kWidth, band), 0);
  EXPECT_GT(p.CountIn(testing::kBlue, 0, band, kWidth, kHeight), 100);
}

TEST_F(NoticePicture, WholeProgramCarriesNoNotice) {
  std::string notice = "left over";
  const Picture p = Draw(testing::CrLf({"G2 X10 Y0 I-10 J0 F100", "M30"}), kSmallBudget, notice);
  ASSERT_TRUE(p.Valid());
  EXPECT_EQ(notice, "");
  EXPECT_EQ(p.Count(testing::kMagenta), 0);
  EXPECT_GT(p.Count(testing::kBlue), 100);
}

TEST(NoticeLayout, LinesBreakBetweenWordsAndWithinWordsTooLong) {
  const std::string text =
      "Work limit of 800 MB reached at line 1051206: the program is shown up to there";
  struct Case {
    int width;
    std::size_t columns;  // characters a line holds
    int scale;
  };
  const Case cases[] = {{200, 32, 1}, {50, 7, 1}, {800, 66, 2}, {2000, 166, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const NoticeLayout layout = LayOutNotice(text, c.width);
    EXPECT_EQ(layout.scale, c.scale);
    std::string joined;
    for (const std::string& line : layout.lines) {
      EXPECT_LE(line.size(), c.columns) << line;
      EXPECT_FALSE(line.empty());
      joined += line;
    }
    // Every character is shown once and in order; only the blanks at the
    // breaks are dropped.
    std::string compact = text;
    std::erase(compact, ' ');
    std::erase(joined, ' ');
    EXPECT_EQ(joined, compact);
  }
  // Between words where they fit.
  const NoticeLayout narrow = LayOutNotice(text, 200);
  EXPECT_EQ(narrow.lines.front(), "Work limit of 800 MB reached at");
}

}  // namespace
}  // namespace corvelle::preview
