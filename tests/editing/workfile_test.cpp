/*
 * Tests RunWorkfileCommand, which hands a document, or a region of it, to a TextEngine through a
 * workfile in a given folder and reports a WorkfileResult. Also tested are the helpers that turn
 * an editor selection into a line range or byte region, and KeepFinalLineOpen. Each fixture test
 * gets its own mkdtemp folder, so file counts are exact. The failure tests check for an empty text
 * and an empty folder.
 */
#include "editing/engines/workfile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace corvelle {
namespace {

namespace fs = std::filesystem;

// A fresh temporary folder for one test, removed afterwards.
class WorkfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "corvelle-wf-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::size_t FilesInFolder() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), {}));
  }
  std::string folder_;
};

// Upper-cases ASCII letters only, so bytes above 127 pass through. It returns true because it has
// produced output.
const TextEngine kUpperCase = [](std::string_view in, std::string& out) {
  for (char c : in) out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
  return true;
};

TEST_F(WorkfileTest, ResultComesBackByteForByteAndNoFileStays) {
  // Over-long lines, trailing blanks, a NUL and bytes above 127 survive.
  std::string text = "g0 x1   \r\n" + std::string(5000, 'y') + "\r\n";
  // The length of 4 is needed because the literal holds a NUL.
  text += std::string("z\0\xA0\xFF", 4) + "\r\n\r\n";
  const WorkfileResult r = RunWorkfileCommand(text, kUpperCase, folder_);
  ASSERT_TRUE(r.Replaced());
  std::string expected = "G0 X1   \r\n" + std::string(5000, 'Y') + "\r\n";
  expected += std::string("Z\0\xA0\xFF", 4) + "\r\n\r\n";
  EXPECT_EQ(r.text, expected);
  EXPECT_EQ(FilesInFolder(), 0u);
}

TEST_F(WorkfileTest, EmptyResultGivesEmptyDocument) {
  // An engine that succeeds with empty output empties the document, unlike one that declines.
  const WorkfileResult r = RunWorkfileCommand(
      "abc", [](std::string_view, std::string&) { return true; }, folder_);
  ASSERT_TRUE(r.Replaced());
  EXPECT_EQ(r.text, "");
}

TEST_F(WorkfileTest, EngineThatDeclinesLeavesTextAlone) {
  const WorkfileResult r = RunWorkfileCommand(
      "x", [](std::string_view, std::string&) { return false; }, folder_);
  EXPECT_EQ(r.status, WorkfileStatus::Unchanged);
  EXPECT_FALSE(r.Failed());
}

TEST_F(WorkfileTest, UnusableFolderFailsWithoutRunningTheEngine) {
  int runs = 0;
  const TextEngine counting = [&](std::string_view in, std::string& out) {
    ++runs;
    out.assign(in);
    return true;
  };
  // A folder that is missing, that is a file, or (for a normal user) read-only.
  std::vector<std::string> folders = {folder_ + "/missing", folder_ + "/file"};
  { std::ofstream(folder_ + "/file") << "x"; }
  // Root is not held back by permission bits, so the read-only case only runs for other users.
  if (::geteuid() != 0) {
    fs::create_directory(folder_ + "/ro");
    ::chmod((folder_ + "/ro").c_str(), 0500);
    folders.push_back(folder_ + "/ro");
  }
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    const WorkfileResult r = RunWorkfileCommand("N10 X1", counting, folder);
    EXPECT_EQ(r.status, WorkfileStatus::CannotOpen);
    EXPECT_TRUE(r.Failed());
    EXPECT_TRUE(r.text.empty());
  }
  EXPECT_EQ(runs, 0);
  EXPECT_STREQ(kCannotOpenWorkfileMessage, "Can not open workfile.");
  // Write permission is given back so that TearDown's remove_all can delete the folder.
  if (::geteuid() != 0) ::chmod((folder_ + "/ro").c_str(), 0700);
}

TEST_F(WorkfileTest, WorkfileThatCannotBeWrittenInFullChangesNothing) {
  // A file-size limit stands in for a full disk.
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // With SIGXFSZ ignored, the oversized write returns an error instead of killing the process.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const WorkfileResult r = RunWorkfileCommand(std::string(5000, 'a'), kUpperCase, folder_);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(r.status, WorkfileStatus::CannotWrite);
  EXPECT_TRUE(r.Failed());
  EXPECT_TRUE(r.text.empty());
  EXPECT_EQ(FilesInFolder(), 0u);
}

TEST_F(WorkfileTest, RegionIsReplacedAndTheRestKept) {
  const std::string text = "a1\r\nb2\r\nc3\r\nd4";
  const TextRegion region = SelectedBlocksRegion(text, 2, 1, 4, 1);
  EXPECT_EQ(text.substr(region.begin, region.end - region.begin), "b2\r\nc3\r\n");
  const WorkfileResult r = RunWorkfileCommand(text, kUpperCase, folder_, region);
  ASSERT_TRUE(r.Replaced());
  EXPECT_EQ(r.text, "a1\r\nB2\r\nC3\r\nd4");
}

TEST(SelectionRanges, LinesAndRegions) {
  struct Case {
    int l1, c1, l2, c2;
    int first, last;
    std::string region;
  };
  const std::string text = "L1\r\nL2\r\nL3\r\nL4\r\nL5\r\nL6";
  // A selection that ends in column 1 leaves out its last line, and a backwards one is put in
  // order. A region within one line stops before that line's break, as in "L2".
  const Case cases[] = {
      {3, 5, 6, 1, 3, 5, "L3\r\nL4\r\nL5\r\n"},  // ends in column 1: line 6 is out
      {3, 1, 6, 2, 3, 6, "L3\r\nL4\r\nL5\r\nL6"},
      {6, 2, 3, 1, 3, 6, "L3\r\nL4\r\nL5\r\nL6"},  // made backwards
      {2, 1, 2, 3, 2, 2, "L2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.l1) + "," + std::to_string(c.c1) + "-" + std::to_string(c.l2) +
                 "," + std::to_string(c.c2));
    const LineRange range = SelectedLineRange(c.l1, c.c1, c.l2, c.c2);
    EXPECT_EQ(range.first, c.first);
    EXPECT_EQ(range.last, c.last);
    const TextRegion region = SelectedBlocksRegion(text, c.l1, c.c1, c.l2, c.c2);
    EXPECT_EQ(text.substr(region.begin, region.end - region.begin), c.region);
  }
}

}  // namespace
}  // namespace corvelle

// A document shown without its file's final line break gets the break an
// engine gave its last line taken off again: one break, of any form.
TEST(KeepFinalLineOpen, TakesOffOneFinalBreak) {
  // Exactly one break comes off, whether "\r\n", "\n" or "\r". "X1\r\n\r\n" keeps its first break,
  // and text without a break stays as it is.
  const struct {
    std::string in, out;
  } cases[] = {
      {"%\r\nX1\r\n%\r\n", "%\r\nX1\r\n%"},
      {"X1\n", "X1"},
      {"X1\r", "X1"},
      {"X1\r\n\r\n", "X1\r\n"},
      {"X1", "X1"},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string text = c.in;
    corvelle::KeepFinalLineOpen(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
}
