// The difference file: texts byte for byte, the golden programs, writing.
#include "editing/engines/difference_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace corvelle {
namespace {

// Opens in binary mode so CR LF pairs and bytes above 0x7F arrive unchanged; a missing file yields
// an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string DataFile(const char* name) {
  return std::string(CORVELLE_TEST_DATA) + "/editing/compare/" + name;
}

// mkdtemp replaces the XXXXXX in pattern in place and creates the folder, so pattern is returned
// as the new path; a failure is recorded but the template is still returned.
std::string TempFolder() {
  std::string pattern = ::testing::TempDir() + "difXXXXXX";
  const char* dir = mkdtemp(pattern.data());
  EXPECT_NE(dir, nullptr);
  return pattern;
}

// Takes each side's line index next to its mark, unlike the field order of AlignedRow, so the
// tables read left then right; -1 stands for the padding side with no line.
AlignedRow Row(int left, bool leftMarked, int right, bool rightMarked) {
  return AlignedRow{left, right, leftMarked, rightMarked};
}

// B against Y is one changed pair between equal lines; the full text gives every row a
// two-character prefix, two blanks for equal, < for the left line and > for the right, while the
// differences-only text keeps just the changed pair and closes its group with an empty CR LF line.
TEST(DifferenceText, ChangedLineBetweenEqualLines) {
  const std::vector<std::string> text{"A", "B", "C", "D"};
  const std::vector<std::string> other{"A", "Y", "C", "D"};
  const std::vector<std::string_view> left(text.begin(), text.end());
  const std::vector<std::string_view> right(other.begin(), other.end());
  AlignSettings settings;
  const AlignResult result = AlignLines(left, right, settings);
  ASSERT_EQ(result.Outcome, CompareOutcome::Different);
  EXPECT_EQ(BuildDifferenceText(result.Rows, left, right, false),
            "  A\r\n< B\r\n> Y\r\n  C\r\n  D\r\n");
  EXPECT_EQ(BuildDifferenceText(result.Rows, left, right, true), "< B\r\n> Y\r\n\r\n");
}

struct RowsCase {
  const char* Name;
  std::vector<AlignedRow> Rows;
  const char* Full;
  const char* DifferencesOnly;
};

class DifferenceRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(DifferenceRows, Text) {
  // Left lines: 0 "A", 1 "X", 2 "", 3 "(C)"; right lines: 0 "A", 1 "Y", 2 "", 3 "(N)".
  const std::vector<std::string_view> left{"A", "X", "", "(C)"};
  const std::vector<std::string_view> right{"A", "Y", "", "(N)"};
  const RowsCase& c = GetParam();
  EXPECT_EQ(BuildDifferenceText(c.Rows, left, right, false), c.Full);
  EXPECT_EQ(BuildDifferenceText(c.Rows, left, right, true), c.DifferencesOnly);
}

// A marked row with -1 on one side is written with - for a left-only line or + for a right-only
// one; an empty line becomes one blank after its prefix, as in <  , and an equal row, empty or
// not, adds nothing to the differences-only text. The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, DifferenceRows,
    ::testing::Values(
        RowsCase{"ChangedPair",
                 {Row(0, false, 0, false), Row(1, true, 1, true)},
                 "  A\r\n< X\r\n> Y\r\n",
                 "< X\r\n> Y\r\n\r\n"},
        RowsCase{"LeftOnly", {Row(1, true, -1, false)}, "- X\r\n", "- X\r\n\r\n"},
        RowsCase{"RightOnly", {Row(-1, true, 1, true)}, "+ Y\r\n", "+ Y\r\n\r\n"},
        RowsCase{"EmptyEqualRow", {Row(2, false, 2, false)}, "   \r\n", ""},
        RowsCase{
            "EmptyChangedRows", {Row(2, true, 2, true)}, "<  \r\n>  \r\n", "<  \r\n>  \r\n\r\n"},
        // An unmarked comment-only line opposite padding is written as equal,
        // never dropped and never as the padding row.
        RowsCase{"UnmarkedRightOppositePadding", {Row(-1, true, 3, false)}, "  (N)\r\n", ""},
        RowsCase{"UnmarkedLeftOppositePadding", {Row(3, false, -1, false)}, "  (C)\r\n", ""},
        RowsCase{"MarkedLeftOppositeUnmarkedRight",
                 {Row(1, true, 3, false)},
                 "- X\r\n  (N)\r\n",
                 "- X\r\n\r\n"},
        RowsCase{"UnmarkedLeftOppositeMarkedRight",
                 {Row(3, false, 1, true)},
                 "  (C)\r\n+ Y\r\n",
                 "+ Y\r\n\r\n"},
        RowsCase{"PaddingOppositePadding", {Row(-1, true, -1, false)}, "", ""}),
    [](const ::testing::TestParamInfo<RowsCase>& info) { return std::string(info.param.Name); });

// Two real programs compared numerically give the stored difference files.
TEST(DifferenceText, GoldenPrograms) {
  const std::string leftText = ReadFile(DataFile("left.nc"));
  const std::string rightText = ReadFile(DataFile("right.nc"));
  // An empty read means the data file is missing, so the test stops here instead of aligning empty
  // programs.
  ASSERT_FALSE(leftText.empty());
  const auto left = SplitProgramLines(leftText);
  const auto right = SplitProgramLines(rightText);
  AlignSettings settings;
  settings.Mode = CompareNumeric;
  settings.ResyncWindow = 5;
  const AlignResult result = AlignLines(left, right, settings);
  ASSERT_EQ(result.Outcome, CompareOutcome::Different);
  // Both outputs must equal the stored files byte for byte, so any change to the alignment or to
  // the text format shows up here.
  EXPECT_EQ(BuildDifferenceText(result.Rows, left, right, false),
            ReadFile(DataFile("numeric_full.dif")));
  EXPECT_EQ(BuildDifferenceText(result.Rows, left, right, true),
            ReadFile(DataFile("numeric_differences.dif")));
}

TEST(DifferenceFile, WritesAndReplaces) {
  const std::string folder = TempFolder();
  const std::string path = folder + "/part.dif";
  {
    std::ofstream old(path, std::ios::binary);
    old << "an older and much longer difference file\r\n";
  }
  // The new text is shorter than the old file and holds a byte above 0x7F, so an exact read-back
  // shows the old tail is gone and bytes are written unchanged.
  const std::string text = "  A\r\n< B\xA0\r\n> Y\r\n";
  const DifferenceFileResult result = WriteDifferenceFile(path, text);
  EXPECT_TRUE(result.Written);
  EXPECT_TRUE(result.Error.empty());
  EXPECT_EQ(ReadFile(path), text);
  // Nothing is left beside the file.
  EXPECT_EQ(std::system(("test $(ls -A '" + folder + "' | wc -l) -eq 1").c_str()), 0);
  std::system(("rm -rf '" + folder + "'").c_str());
}

TEST(DifferenceFile, ReportsWhatCannotBeWritten) {
  const std::string folder = TempFolder();
  // A path under folders that do not exist must fail with a message, and an empty path must fail
  // too.
  const DifferenceFileResult missing = WriteDifferenceFile(folder + "/no/such/part.dif", "x\r\n");
  EXPECT_FALSE(missing.Written);
  EXPECT_FALSE(missing.Error.empty());
  EXPECT_FALSE(WriteDifferenceFile("", "x\r\n").Written);
  // Root ignores folder permissions, so the read-only case runs only for other users.
  if (geteuid() != 0) {
    // A read-only folder keeps its old file untouched.
    const std::string path = folder + "/keep.dif";
    { std::ofstream(path, std::ios::binary) << "old"; }
    // With the folder at 0555 no file can be created in it; permissions return to 0755 before the
    // read-back and before rm -rf removes the folder.
    chmod(folder.c_str(), 0555);
    EXPECT_FALSE(WriteDifferenceFile(path, "new").Written);
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(ReadFile(path), "old");
  }
  std::system(("rm -rf '" + folder + "'").c_str());
}

// The folder keeps its trailing separator and the extension becomes .dif with the stem's case
// kept; backslash paths split like slash paths, a name with no separator gets an empty folder and
// .dif appended, and a name starting with a dot is kept whole.
TEST(DifferenceFile, ProposedName) {
  const ProposedDifferenceName windows = ProposeDifferenceFileName("D:\\NC\\PART1.NC");
  EXPECT_EQ(windows.Folder, "D:\\NC\\");
  EXPECT_EQ(windows.FileName, "PART1.dif");
  const ProposedDifferenceName posix = ProposeDifferenceFileName("/home/cnc/jobs/op10.tap");
  EXPECT_EQ(posix.Folder, "/home/cnc/jobs/");
  EXPECT_EQ(posix.FileName, "op10.dif");
  const ProposedDifferenceName untitled = ProposeDifferenceFileName("Untitled:1");
  EXPECT_EQ(untitled.Folder, "");
  EXPECT_EQ(untitled.FileName, "Untitled:1.dif");
  EXPECT_EQ(ProposeDifferenceFileName("/jobs/.hidden").FileName, ".hidden.dif");
}

}  // namespace
}  // namespace corvelle
