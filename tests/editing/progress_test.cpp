/*
 * Runs each editing engine with a progress callback on a long program and records every fraction
 * it reports. The Engine alias lets engines with different argument lists be driven the same way:
 * input text, output string, callback. Each engine is then run again with an empty callback to
 * show that reporting leaves its output unchanged.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editing/engines/blanks.h"
#include "editing/engines/delete_column.h"
#include "editing/engines/end_of_block.h"
#include "editing/engines/remove_comments.h"
#include "editing/engines/resequence.h"
#include "editing/engines/word_format.h"

namespace corvelle {
namespace {

using Engine = std::function<void(const std::string&, std::string&, const ProgressCallback&)>;

// Every engine tells a long run's progress about 20 times, rising, below 1.
TEST(Progress, EveryEngineReportsARisingFraction) {
  std::string text;
  // 2000 equal lines, long enough for a run to report many times; each line has an N word, a ';',
  // a comment and a missing blank for the engines to act on.
  for (int i = 0; i < 2000; ++i) text += "N5 G1X1 Y2; (A)\r\n";
  const std::vector<std::pair<const char*, Engine>> engines = {
      {"end of block",
       [](const std::string& t, std::string& o, const ProgressCallback& p) {
         RunEndOfBlockCommand(t, ';', EobMode::Add, o, p);
       }},
      {"blanks",
       [](const std::string& t, std::string& o, const ProgressCallback& p) {
         WriteBlanksText(t, "(", BlanksMode::Insert, o, p);
       }},
      {"blank lines", [](const std::string& t, std::string& o,
                         const ProgressCallback& p) { WriteBlankLinesText(t, o, p); }},
      {"delete by column",
       [](const std::string& t, std::string& o, const ProgressCallback& p) {
         DeleteColumns(t, DeleteColumnOptions(), o, p);
       }},
      {"word format",
       [](const std::string& t, std::string& o, const ProgressCallback& p) {
         WriteWordFormatText(FileTypeGCode, t, "Xx", WordFormatOptions(), NcContext("("), o, p);
       }},
      {"resequence",
       [](const std::string& t, std::string& o, const ProgressCallback& p) {
         ResequenceText(t, ResequenceOptions(), NcContext("("), o, p);
       }},
      {"remove comments",
       [](const std::string& t, std::string& o, const ProgressCallback& p) {
         RemoveCommentsText(t, RemoveCommentsOptions(), o, p);
       }},
  };
  for (const auto& [name, engine] : engines) {
    SCOPED_TRACE(name);
    std::vector<double> reported;
    std::string out;
    engine(text, out, [&](double f) { reported.push_back(f); });
    // A band of 15 to 45 reports around the 20 named above, so the exact step count is not pinned.
    ASSERT_GE(reported.size(), 15u);
    ASSERT_LE(reported.size(), 45u);
    // Strictly rising: a repeated fraction fails too.
    for (std::size_t i = 1; i < reported.size(); ++i) EXPECT_GT(reported[i], reported[i - 1]);
    EXPECT_GT(reported.front(), 0.0);
    EXPECT_LT(reported.back(), 1.0);
    // Without a callback the result is the same.
    std::string quiet;
    // A default-constructed ProgressCallback is empty, and each engine must accept it.
    engine(text, quiet, ProgressCallback());
    EXPECT_EQ(quiet, out);
  }
}

}  // namespace
}  // namespace corvelle
