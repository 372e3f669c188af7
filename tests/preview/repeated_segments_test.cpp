// Segments a batch repeats are drawn once: the filter keeps every segment it
// has not seen in the batch, and a picture with repeats dropped is the
// picture with every repeat drawn.
#include "preview/repeated_segments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bmp_picture.h"
#include "preview/offscreen_render.h"
#include "preview/preview_entry.h"

namespace corvelle::preview {
namespace {

// Vertices by number: vertex k stands at (k, k * k, 0).
LineStrips Strips(const std::vector<std::vector<int>>& strips) {
  LineStrips out;
  for (const std::vector<int>& strip : strips) {
    out.firsts.push_back(static_cast<std::int32_t>(out.vertices.size() / 3));
    out.counts.push_back(static_cast<std::int32_t>(strip.size()));
    for (const int k : strip) {
      out.vertices.push_back(static_cast<float>(k));
      out.vertices.push_back(static_cast<float>(static_cast<double>(k) * k));
      out.vertices.push_back(0.0f);
    }
  }
  return out;
}

std::vector<std::vector<int>> Numbers(const LineStrips& strips) {
  std::vector<std::vector<int>> out;
  for (std::size_t s = 0; s < strips.firsts.size(); ++s) {
    out.emplace_back();
    for (std::int32_t i = 0; i < strips.counts[s]; ++i)
      out.back().push_back(static_cast<int>(strips.vertices[3 * (strips.firsts[s] + i)]));
  }
  return out;
}

TEST(RepeatedSegments, DropsOnlyWhatTheBatchHasDrawn) {
  using Lists = std::vector<std::vector<int>>;
  struct Case {
    const char* what;
    Lists in;
    bool wholeStrips;
    Lists out;
  };
  const Case cases[] = {
      {"a loop drawn twice, then a new segment",
       {{0, 1, 2, 0, 1, 2, 3}},
       false,
       {{0, 1, 2, 0}, {2, 3}}},
      {"the same segment backwards is drawn", {{0, 1, 0}}, false, {{0, 1, 0}}},
      {"repeats across strips", {{0, 1}, {1, 2}, {0, 1, 2, 3}}, false, {{0, 1}, {1, 2}, {2, 3}}},
      {"nothing repeated", {{0, 1, 2}, {3, 4}}, false, {{0, 1, 2}, {3, 4}}},
      {"stippled: repeated two-vertex strips only",
       {{0, 1}, {0, 1}, {0, 1, 2}, {0, 1, 2}},
       true,
       {{0, 1}, {0, 1, 2}, {0, 1, 2}}},
  };
  for (const Case& c : cases) {
    RepeatedSegments filter;
    LineStrips out;
    EXPECT_TRUE(filter.Filter(Strips(c.in), c.wholeStrips, out)) << c.what;
    EXPECT_EQ(Numbers(out), c.out) << c.what;
  }
  // A later batch of the same style leaves out what an earlier one drew;
  // once another style was drawn, nothing counts as drawn.
  RepeatedSegments filter;
  LineStrips out;
  EXPECT_TRUE(filter.Filter(Strips({{5, 6, 5, 6}}), false, out));
  EXPECT_EQ(Numbers(out), Lists({{5, 6, 5}}));
  EXPECT_TRUE(filter.Filter(Strips({{5, 6, 7}, {6, 5}}), false, out));
  EXPECT_EQ(Numbers(out), Lists({{6, 7}}));
  filter.Forget();
  EXPECT_TRUE(filter.Filter(Strips({{5, 6, 5, 6}}), false, out));
  EXPECT_EQ(Numbers(out), Lists({{5, 6, 5}}));
}

TEST(RepeatedSegments, ManyBatchesKeepTheirSegmentsApart) {
  // More segments than the table first holds, then more than it ever
  // holds: each is dropped only when it was drawn before.
  using Lists = std::vector<std::vector<int>>;
  RepeatedSegments filter;
  LineStrips out;
  std::vector<int> strip;
  constexpr int kVertices = 3000;
  for (int k = 0; k < kVertices; ++k) strip.push_back(k);
  EXPECT_TRUE(filter.Filter(Strips({strip, strip}), false, out));
  EXPECT_EQ(Numbers(out), Lists({strip}));
  // Drawn again with one new segment at each end.
  std::vector<int> longer = strip;
  longer.insert(longer.begin(), -1);
  longer.push_back(kVertices);
  EXPECT_TRUE(filter.Filter(Strips({longer}), false, out));
  EXPECT_EQ(Numbers(out), Lists({{-1, 0}, {kVertices - 1, kVertices}}));
  // Past the most it keeps in mind it starts afresh, never dropping a new
  // segment: batches of new segments only, searched whatever came before.
  std::size_t kept = 0, searched = 0;
  constexpr int kFresh = 2000;
  for (int start = 10000; kept < RepeatedSegments::kMostSlots / 2 + kFresh; start += kFresh) {
    std::vector<int> fresh;
    for (int k = start; k <= start + kFresh; ++k) fresh.push_back(k);
    if (!filter.Filter(Strips({fresh}), false, out)) continue;
    ++searched;
    ASSERT_EQ(Numbers(out), Lists({fresh})) << start;
    kept += kFresh;
  }
  EXPECT_GT(searched, 0u);
}

TEST(RepeatedSegments, BatchesAfterOneWithoutRepeatsGoAsTheyStand) {
  RepeatedSegments filter;
  LineStrips out;
  EXPECT_TRUE(filter.Filter(Strips({{0, 1, 2, 3}}), false, out));
  for (int k = 0; k < RepeatedSegments::kSkippedBatches; ++k)
    EXPECT_FALSE(filter.Filter(Strips({{0, 1, 0, 1}}), false, out)) << k;
  // Then the search resumes, with what the first batch drew in mind.
  EXPECT_TRUE(filter.Filter(Strips({{0, 1, 0, 1}}), false, out));
  EXPECT_EQ(Numbers(out), std::vector<std::vector<int>>({{1, 0}}));
}

std::vector<std::uint8_t> Picture(const std::string& program, bool thin = true) {
  PreviewState state;
  state.thinDrawing = thin;
  static constexpr double kAngles[3] = {0.0, 0.0, 0.0};
  ApplyPreviewSettings(state, nullptr, kAngles);
  BuildPicturePath(state, program, FileTypeGCode);
  std::vector<std::uint8_t> pixels;
  if (!DrawPreviewPicture(state, 200, 150, pixels)) pixels.clear();
  return pixels;
}

TEST(RepeatedSegments, PictureIsTheOneWithEveryRepeatDrawn) {
  // A circle called fifty times draws what the circle once draws.
  const std::vector<std::uint8_t> once =
      Picture(testing::CrLf({"G0 X10 Y0", "G2 X10 Y0 I-10 J0 F100", "M30"}));
  if (once.empty()) GTEST_SKIP() << "no off-screen drawing surface";
  EXPECT_EQ(Picture(testing::CrLf(
                {"O1", "G0 X10 Y0", "M98 P2 L50", "M30", "O2", "G2 X10 Y0 I-10 J0 F100", "M99"})),
            once);
  // A feed line drawn again after dashed rapids over it covers them: what a
  // batch drew before another colour is no reason to leave a segment out.
  const std::vector<std::uint8_t> feedLast =
      Picture(testing::CrLf({"G0 X0 Y0", "G0 X10", "G0 X0", "G1 X10 F100"}));
  EXPECT_EQ(
      Picture(testing::CrLf({"G0 X0 Y0", "G1 X10 F100", "G0 X0", "G0 X10", "G0 X0", "G1 X10"})),
      feedLast);
  // The same when the feed moves and then the rapids repeat themselves, so
  // that the batches after them are searched (every segment reaches the
  // search): beside the same moves without the feed repeat, after which
  // nothing is searched. The rapids over the feed line stay where the last
  // feed move leaves them.
  constexpr bool kEverySegment = false;
  EXPECT_EQ(Picture(testing::CrLf({"G0 X0 Y0", "G1 X10 F100", "G1 X0", "G1 X10", "G1 X0", "G0 X10",
                                   "G0 X0", "G0 X10", "G0 X0", "G1 X5"}),
                    kEverySegment),
            Picture(testing::CrLf({"G0 X0 Y0", "G1 X10 F100", "G1 X0", "G0 X10", "G0 X0", "G0 X10",
                                   "G0 X0", "G1 X5"}),
                    kEverySegment));
}

}  // namespace
}  // namespace corvelle::preview
