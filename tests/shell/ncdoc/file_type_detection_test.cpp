/*
 * Tests how a program's dialect is chosen. DetectFileContents guesses a type number from the share
 * of typical lines among the first 500. DetermineFileType puts text mode first, then an FContents
 * integer stored in the option set named by the extension, then that guess. Before each case the
 * fixture loads option sets from INI text, rebuilds their file types and turns their use on.
 */
#include "shell/ncdoc/file_type_detection.h"

#include <gtest/gtest.h>

#include <string>

namespace corvelle::ncdoc {
namespace {

// Each copy of the line ends in CR LF, so the text always has a final break; a count of 0 gives an
// empty string.
std::string Lines(const std::string& line, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line + "\r\n";
  return text;
}

TEST(DetectFileContents, GuessesTheDialectFromTheShareOfTypicalLines) {
  const struct {
    const char* name;
    std::string text;
    int expected;
  } cases[] = {
      {"one G-code line", "G1 X10", 0},
      {"one N line of three is not above a third", "N10\r\nhello there\r\nplain words", 1},
      {"lower case and leading blanks count", "   n20 g1\r\nx5", 0},
      {"program start scores 101", "0 BEGIN PGM PART MM\r\n" + Lines("hello world", 9), 3},
      {"conversational line through \"L \"", "L X+10 R0 FMAX", 3},
      {"APT words anywhere in the line", "PARTNO TEST\r\nGOTO/1,2,3\r\nFEDRAT/100", 2},
      {"short lines still count as lines", "G1\r\n%\r\n%\r\n%", 1},
      {"empty text", "", 1},
      // The program number and the end block are blocks of the program too:
      // one long move between them is a program, not text.
      {"one move between program number and end",
       "%\r\nO1000\r\nG1 X" + std::string(4000, '1') + "\r\nM30\r\n%", 0},
      {"a word starting with M or O is no block", "Milling notes\r\nOrder 12\r\nplain", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(DetectFileContents(c.text), c.expected) << c.name;
}

// Worked: 170 of 500 is 0.34, above a third; 160 of 500 is 0.32, and reading the 100 later lines
// would give 260 of 600.
TEST(DetectFileContents, JudgesOnlyTheFirst500LinesAndDividesBy500) {
  // 170 of 500 is above a third, 170 of 600 would not be.
  EXPECT_EQ(DetectFileContents(Lines("G1 X1", 170) + Lines("plain text", 430)), 0);
  // 160 of 500 is not; 100 more G-code lines after line 500 are not read.
  EXPECT_EQ(
      DetectFileContents(Lines("G1 X1", 160) + Lines("plain text", 340) + Lines("G1 X1", 100)), 1);
}

class DetermineFileTypeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The [txt] section has no FContents key, so it covers the missing-key path; [tap] stores -1.
    sets_.Ini().LoadFromText("[nc]\nFContents=2\n[tap]\nFContents=-1\n[txt]\n");
    sets_.RebuildFileTypes();
    sets_.SetUseEBO(true);
  }
  settings::OptionSets sets_;
};

TEST_F(DetermineFileTypeTest, StoredTypeOfTheExtensionWinsOverTheText) {
  EXPECT_EQ(DetermineFileType(false, &sets_, "nc", "G1 X10"), 2);
  // "NC" also gives 2, so the extension matches its option set regardless of case.
  EXPECT_EQ(DetermineFileType(false, &sets_, "NC", "G1 X10"), 2);
  // -1 and a missing key fall through to the guess.
  EXPECT_EQ(DetermineFileType(false, &sets_, "tap", "G1 X10"), 0);
  EXPECT_EQ(DetermineFileType(false, &sets_, "txt", "G1 X10"), 0);
  // With stored types off, even "nc" falls back to the guess from the text.
  sets_.SetUseEBO(false);
  EXPECT_EQ(DetermineFileType(false, &sets_, "nc", "G1 X10"), 0);
}

TEST_F(DetermineFileTypeTest, TextModeForcesPlainText) {
  EXPECT_EQ(DetermineFileType(true, &sets_, "nc", "G1 X10"), 1);
  EXPECT_EQ(DetermineFileType(true, &sets_, "tap", "G1 X10"), 1);
}

TEST_F(DetermineFileTypeTest, AStoredValueOutsideTheKnownTypesIsIgnored) {
  // 7 names no known type, so the stored value is dropped and the guess of 0 is used.
  sets_.Ini().FindSection("nc")->WriteInteger("FContents", 7);
  EXPECT_EQ(DetermineFileType(false, &sets_, "nc", "G1 X10"), 0);
}

TEST(FileTypeStateFor, OnlyTextFilesArePlain) {
  EXPECT_TRUE(FileTypeStateFor(1).IsTextFile);
  EXPECT_FALSE(FileTypeStateFor(0).IsTextFile);
  EXPECT_FALSE(FileTypeStateFor(3).IsTextFile);
}

}  // namespace
}  // namespace corvelle::ncdoc
