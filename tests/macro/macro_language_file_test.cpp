/*
 * Checks how a language file of number,text lines becomes numbered texts. Each case hands a whole
 * file to LoadFromText, then compares Text and Has for chosen numbers. An empty expected text must
 * go together with Has returning false.
 */
#include "macro/macro_language_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct LanguageCase {
  const char* name;
  std::string file;
  std::vector<std::pair<int, std::string>> expected;  // number, text ("" = none)
};

// 450 characters is more than one entry keeps: only 396 survive, and the 12,Stop line after it is
// never read.
const std::string kLong(450, 'x');

// 0, 1300 and -1 store nothing. A line with a blank before the comma, a leading *, no comma or a
// word in place of a number is skipped.
const LanguageCase kCases[] = {
    {"plain entry", "10,Run\r\n", {{10, "Run"}, {11, ""}}},
    {"LF and CR line ends",
     "10,Run\n11,Folder:\r12,Stop",
     {{10, "Run"}, {11, "Folder:"}, {12, "Stop"}}},
    {"blank before the comma is no entry", "10 ,Run\r\n", {{10, ""}}},
    {"blanks around the line and after the comma", "   10,   Run  \r\n", {{10, "Run"}}},
    {"quoted text ends at the next quote", "10,\"Run now\" ignored\r\n", {{10, "Run now"}}},
    {"unclosed quote runs to the end", "10,\"Run now\r\n", {{10, "Run now"}}},
    {"comments, blank lines, no comma, zero and words",
     "* 10,Run\r\n\r\n10 Run\r\n0,Zero\r\nten,Run\r\n",
     {{10, ""}, {0, ""}}},
    {"out of range numbers are not used",
     "1300,Late\r\n-1,Minus\r\n10,Run\r\n",
     {{10, "Run"}, {1300, ""}}},
    // Entries are inserted at their number: out of order, 14 then 12 moves
    // the text of 14 on to 15.
    {"a repeated number pushes the earlier text on",
     "12,First\r\n12,Second\r\n",
     {{12, "Second"}, {13, "First"}}},
    {"entries out of order shift",
     "14,Shut\r\n12,Halt\r\n",
     {{12, "Halt"}, {14, ""}, {15, "Shut"}}},
    {"an over-long line is cut and ends the file",
     "10,Run\r\n11," + kLong + "\r\n12,Stop\r\n",
     {{10, "Run"}, {11, std::string(396, 'x')}, {12, ""}}},
};

TEST(MacroLanguageFile, Entries) {
  for (const LanguageCase& c : kCases) {
    SCOPED_TRACE(c.name);
    TMacroLanguageTexts texts;
    texts.LoadFromText(c.file);
    EXPECT_TRUE(texts.Loaded());
    for (const auto& [n, text] : c.expected) {
      EXPECT_EQ(texts.Text(n), text) << "text " << n;
      EXPECT_EQ(texts.Has(n), !text.empty()) << "text " << n;
    }
  }
}

// Clear drops what was loaded, so a number that had text answers empty again.
TEST(MacroLanguageFile, NothingLoadedHasNoTexts) {
  TMacroLanguageTexts texts;
  EXPECT_FALSE(texts.Loaded());
  EXPECT_FALSE(texts.Has(10));
  texts.LoadFromText("10,Run");
  texts.Clear();
  EXPECT_EQ(texts.Text(10), "");
}

}  // namespace
