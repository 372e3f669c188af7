/*
 * Runs each editing engine's workfile command on one small program and checks the rewritten text.
 * A folder that cannot take a workfile must give CannotOpen with no text, and no file may remain
 * in the temporary folder afterwards. Commands are wrapped as functions of text and folder, so one
 * loop can drive them all.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editing/engines/blanks.h"
#include "editing/engines/end_of_block.h"
#include "editing/engines/remove_comments.h"
#include "editing/engines/resequence.h"
#include "editing/engines/word_format.h"

namespace corvelle {
namespace {

namespace fs = std::filesystem;

using Command = std::function<WorkfileResult(std::string_view text, const std::string& folder)>;

struct CommandCase {
  const char* name;
  Command run;
  std::string expected;  // for the program below
};

// Each command through the workfile: its result, the failure when the
// temporary folder cannot take a workfile, and nothing left behind.
TEST(WorkfileCommands, ResultsAndFailures) {
  // The last line has no line break, and it already ends in ';'.
  const std::string program = "%\r\nN5 G1X1 (A)\r\n\r\nN6 Y2;";
  const NcContext context("(");
  const std::vector<CommandCase> cases = {
      {"end of block",
       [](std::string_view t, const std::string& f) {
         // The blank line gains ';' too, while the last line, which already has one, is left as
         // is.
         return WriteEobWorkfile(t, ';', EobMode::Add, {}, f);
       },
       "%;\r\nN5 G1X1 (A);\r\n;\r\nN6 Y2;"},
      {"blanks",
       [](std::string_view t, const std::string& f) {
         return WriteBlanksWorkfile(t, "(", BlanksMode::Insert, {}, {}, f);
       },
       "%\r\nN5  G1 X1 (A)\r\n\r\nN6  Y2;"},  // a blank even where one stands
      {"blanks in a region",
       [](std::string_view t, const std::string& f) {
         return WriteBlanksWorkfile(t, "(", BlanksMode::Remove, SelectedBlocksRegion(t, 2, 1, 3, 1),
                                    {}, f);
       },
       "%\r\nN5G1X1(A)\r\n\r\nN6 Y2;"},
      {"blank lines",
       [](std::string_view t, const std::string& f) {
         return WriteBlankLinesWorkfile(t, {}, {}, f);
       },
       "%\r\nN5 G1X1 (A)\r\nN6 Y2;"},
      {"word format",
       [&](std::string_view t, const std::string& f) {
         return WriteWordFormatWorkfile(FileTypeGCode, t, "Xx", WordFormatOptions(), context, {},
                                        f);
       },
       "%\r\nN5 G1X1.0000(A)\r\n\r\nN6 Y2;\r\n"},
      {"resequence",
       [&](std::string_view t, const std::string& f) {
         ResequenceOptions o;
         o.lines.first = 2;
         return ResequenceDocument(t, o, context, {}, f);
       },
       "%\r\nN0010G1X1 (A)\r\nN0020\r\nN0030Y2;\r\n"},
      {"remove comments",
       [](std::string_view t, const std::string& f) {
         return WriteCommentsWorkfile(t, RemoveCommentsOptions(), {}, f);
       },
       "%\r\nN5 G1X1 \r\nN6 Y2\r\n"},
  };
  std::string pattern = (fs::temp_directory_path() / "corvelle-cmd-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place, so the pattern string becomes the new folder's name.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::string folder = pattern;
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    const WorkfileResult done = c.run(program, folder);
    ASSERT_TRUE(done.Replaced());
    EXPECT_EQ(done.text, c.expected);
    // A folder that does not exist must fail before any text is produced.
    const WorkfileResult failed = c.run(program, folder + "/missing");
    EXPECT_EQ(failed.status, WorkfileStatus::CannotOpen);
    EXPECT_TRUE(failed.text.empty());
  }
  EXPECT_TRUE(fs::is_empty(folder));
  fs::remove_all(folder);

  // A document of fewer than 2 characters is left alone.
  EXPECT_EQ(ResequenceDocument("%", ResequenceOptions(), context).status,
            WorkfileStatus::Unchanged);
  EXPECT_EQ(WriteCommentsWorkfile("(", RemoveCommentsOptions()).status, WorkfileStatus::Unchanged);
}

}  // namespace
}  // namespace corvelle
