/*
 * Checks how a language table turns text lines into a fixed list of kSize numbered entries, and
 * how the shared global table answers lookups. A "number,text" line inserts its text at that
 * number, pushing later entries up one place and dropping what passes the end. A PRIMARYFONT line
 * inserts at place 0 the same way. Rejected lines leave every entry empty, and a missing file
 * leaves the table with no entries.
 */
#include "appcore/language_table.h"

#include <gtest/gtest.h>

#include <random>

using corvelle::LanguageTable;

namespace {

// Builds a table from in-memory text and drops LoadFromText's result, so tests judge the load only
// by the entries.
LanguageTable Load(const std::string& text) {
  LanguageTable table;
  table.LoadFromText(text);
  return table;
}

TEST(LanguageTable, OutOfOrderLinesShiftEarlierTexts) {
  LanguageTable table;
  ASSERT_TRUE(table.LoadFile(CORVELLE_TEST_DATA "/shell/out_of_order.lan"));
  EXPECT_EQ(table.Text(10), "A");
  EXPECT_EQ(table.Text(15), "C");
  EXPECT_EQ(table.Text(21), "B");
  // Slot 20 holds no text after the shifting, and Has treats such a slot as absent.
  EXPECT_EQ(table.Text(20), "");
  EXPECT_EQ(table.Text(1500), "");  // even with a line numbered 1500
  EXPECT_FALSE(table.Has(20));
}

TEST(LanguageTable, TextForms) {
  struct Case {
    const char* line;
    int number;
    const char* text;
  };
  // A quoted text ends at its next quote, so the fifth case keeps only "Open ". Unquoted text
  // loses its surrounding blanks and tabs, spaces inside quotes stay, a leading '+' is accepted
  // and bytes above 0x7F pass through unchanged.
  const Case cases[] = {
      {"12, \"Open file\"", 12, "Open file"},
      {"12,\"Open file\"", 12, "Open file"},
      {"12,Open file", 12, "Open file"},
      {"135,\"  -  Page \"", 135, "  -  Page "},
      {"12,\"Open \"file\"", 12, "Open "},
      {"  \t7,padded line\t ", 7, "padded line"},
      {"+8,signed", 8, "signed"},
      {"9,\xC4nderung \x80", 9, "\xC4nderung \x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Load(c.line).Text(c.number), c.text);
  }
}

TEST(LanguageTable, LinesWithoutEffect) {
  const char* lines[] = {
      "300 ,Close",         // blank between number and comma
      "* 5,comment",        // comment
      "five,text",          // no number
      "no comma at all",    //
      "0,zero",             // number 0
      "-4,negative",        //
      "primaryfont Arial",  // keyword in lower case is no font line
      "",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    const LanguageTable table = Load(line);
    // Each rejected line still yields a full table of kSize empty strings, not a short one.
    ASSERT_EQ(table.Entries().size(), size_t(LanguageTable::kSize));
    for (const std::string& e : table.Entries()) EXPECT_EQ(e, "");
  }
}

TEST(LanguageTable, PrimaryFontForms) {
  for (const char* line :
       {"PRIMARYFONT \"Courier New\"", "PRIMARYFONT Courier New", "PRIMARYFONTCourier New"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Load(line).Text(0), "Courier New");
  }
  EXPECT_EQ(Load("10,A").Text(0), "");
  // A font line after numbered lines moves them all up by one.
  const LanguageTable late = Load("10,A\nPRIMARYFONT Arial\n");
  EXPECT_EQ(late.Text(0), "Arial");
  EXPECT_EQ(late.Text(11), "A");
}

TEST(LanguageTable, RepeatedNumberPushesTheEarlierText) {
  // Trace: 5,first fills slot 5. 5,second takes slot 5 and pushes first to 6. 3,third takes slot 3
  // and pushes the rest up, so slot 5 gets slot 4's empty text, second goes to 6 and first to 7.
  const LanguageTable table = Load("5,first\n5,second\n3,third\n");
  EXPECT_EQ(table.Text(3), "third");
  EXPECT_EQ(table.Text(5), "");
  EXPECT_EQ(table.Text(6), "second");
  EXPECT_EQ(table.Text(7), "first");
}

// A long file of repeated, unordered and out-of-table numbers and late font
// lines loads as inserting its lines one by one always did.
TEST(LanguageTable, LongFileKeepsTheInsertionRule) {
  constexpr size_t kSize = LanguageTable::kSize;
  std::mt19937 random(137);
  std::uniform_int_distribution<int> number(-2, 1700);
  std::vector<std::string> model(kSize);
  size_t length = kSize;  // the whole list's length: numbers up to it are taken
  std::string file;
  for (int i = 0; i < 30000; ++i) {
    const std::string text = "T" + std::to_string(i);
    // Every 997th line is a font line, which the model inserts at slot 0 like the table does.
    if (i % 997 == 0) {
      file += "PRIMARYFONT \"" + text + "\"\r\n";
      model.insert(model.begin(), text);
    } else {
      const int n = number(random);
      file += std::to_string(n) + "," + text + (i % 2 ? "\r\n" : "\n");
      // Numbers of 0 or below, or beyond the current length, are skipped and do not lengthen the
      // list.
      if (n <= 0 || static_cast<size_t>(n) > length) continue;
      // A number from kSize up to the length still lengthens the list but lands past the kept
      // slots.
      if (static_cast<size_t>(n) < kSize) model.insert(model.begin() + n, text);
    }
    ++length;
    model.resize(kSize);
  }
  const LanguageTable table = Load(file);
  ASSERT_EQ(table.Entries().size(), kSize);
  EXPECT_EQ(table.Entries(), model);
  // The last multiple of 997 below 30000 is 997 × 30 = 29910.
  EXPECT_EQ(table.Text(0), "T29910");  // the last font line wins
}

TEST(LanguageTable, OverLongLineIsCutAndEndsReading) {
  const std::string longText(500, 'x');
  const LanguageTable table = Load("4,before\n6," + longText + "\n8,after\n");
  EXPECT_EQ(table.Text(4), "before");
  // The line is cut at 399 characters, and "6," takes two of them, which leaves 397 x's.
  EXPECT_EQ(table.Text(6), std::string(399 - 2, 'x'));
  EXPECT_EQ(table.Text(8), "");
}

TEST(LanguageTable, CommentsOnlyFileGivesEmptyEntries) {
  const LanguageTable table = Load("* only\r\n* comments\r\n");
  // A file holding only comments still counts as loaded.
  EXPECT_FALSE(table.IsEmpty());
  EXPECT_EQ(table.Entries().size(), size_t(LanguageTable::kSize));
  EXPECT_FALSE(table.Has(1));
}

TEST(LanguageTable, MissingFileLeavesTheTableEmpty) {
  LanguageTable table;
  EXPECT_FALSE(table.LoadFile(CORVELLE_TEST_DATA "/shell/no_such_file.lan"));
  EXPECT_TRUE(table.IsEmpty());
  EXPECT_EQ(table.Text(10), "");
}

TEST(LanguageTable, GlobalLookupsFollowTheTable) {
  // The global table outlives each test, so it is cleared before and after so that other tests see
  // none of these texts.
  corvelle::LanguageTexts().Clear();
  EXPECT_FALSE(corvelle::HasTranslatedText(10));
  EXPECT_EQ(corvelle::TranslatedText(10), "");
  corvelle::LanguageTexts().LoadFromText("10,Datei\n");
  EXPECT_TRUE(corvelle::HasTranslatedText(10));
  EXPECT_EQ(corvelle::TranslatedText(10), "Datei");
  EXPECT_EQ(corvelle::TranslatedText(1500), "");
  EXPECT_EQ(corvelle::TextOr(10, "File"), QString("Datei"));
  EXPECT_EQ(corvelle::TextOr(11, "Edit"), QString("Edit"));
  corvelle::LanguageTexts().Clear();
}

}  // namespace
