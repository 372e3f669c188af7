// The source document's lines as the writers read them: the same lines as
// the editor shows, whatever the line breaks, without a byte of a break.
#include "analysis/conversion_text.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace corvelle::analysis {
namespace {

// The editor's lines of `text`, split here byte by byte on their own.
std::vector<std::string> EditorLines(std::string_view text) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += text[i];
    }
  }
  return lines;
}

// Every line of `text` asked for in `order` (1-based numbers) is the
// editor's line of that number.
void ExpectEditorLines(std::string_view text, const std::vector<int>& order) {
  const TextSourceLines lines(text);
  const std::vector<std::string> expected = EditorLines(text);
  ASSERT_EQ(lines.LineCount(), static_cast<int>(expected.size())) << ::testing::PrintToString(text);
  for (const int n : order)
    ASSERT_EQ(lines.Line(n), expected[static_cast<std::size_t>(n - 1)])
        << "line " << n << " of " << ::testing::PrintToString(text);
  EXPECT_EQ(lines.Line(0), "");
  EXPECT_EQ(lines.Line(lines.LineCount() + 1), "");
}

std::vector<int> Forward(int count) {
  std::vector<int> order;
  for (int n = 1; n <= count; ++n) order.push_back(n);
  return order;
}

TEST(TextSourceLines, EveryLineWithoutItsBreakInEveryForm) {
  const std::vector<std::string_view> texts = {
      "",
      "G1 X1",
      "G1 X1\r\nG1 X2\r\n",
      "G1 X1\nG1 X2\n",
      "G1 X1\rG1 X2\r",
      "G1 X1\r\n\r\nG1 X2",                // an empty line between CR LF pairs
      "\r\n\r\n",                          // empty lines only
      "G1 X1\n\rG1 X2",                    // LF CR: two breaks, an empty line between
      "G1 X1\r\rG1 X2\n\nG1 X3\r\n",       // doubled CR and LF
      "A\r\nB\nC\rD\r\n",                  // mixed
      "\rG1",                              // a break first
      "\nG1\n\r\n",                        // a LF first, and a LF CR LF
      std::string_view("N1\0X\r\nN2", 9),  // a NUL is a byte like any other
  };
  for (const std::string_view text : texts)
    ExpectEditorLines(text, Forward(static_cast<int>(EditorLines(text).size())));
}

// A program of many lines asked for as the writers ask (on, again, back to
// an earlier block) and in jumps across it, each way from the line before.
TEST(TextSourceLines, LinesAskedForInAnyOrder) {
  constexpr int kLines = 5 * TextSourceLines::kMarkedLineStride + 7;
  const std::string_view breaks[] = {"\r\n", "\n", "\r", "\n\r"};
  std::string text;
  for (int n = 0; n < kLines; ++n) {
    if (n % 5 != 0) text += "N" + std::to_string(n) + " G1 X" + std::to_string(n % 13);
    text += breaks[static_cast<std::size_t>(n / 3) % std::size(breaks)];
  }
  const int count = static_cast<int>(EditorLines(text).size());
  std::vector<int> order;
  for (int n = 1; n <= count; ++n) order.insert(order.end(), {n, n, n > 2 ? n - 2 : n});
  for (int n = count; n >= 1; --n) order.push_back(n);
  for (int i = 0; i < 4 * count; ++i) order.push_back(1 + (i * 97) % count);
  ExpectEditorLines(text, order);
}

}  // namespace
}  // namespace corvelle::analysis
