/*
 * Tests how macro files are loaded. Parameter lines become grid rows and variable presets, the
 * file text is split into its sections, and an empty or missing file resets the engine or throws.
 * Each test loads parameter and body lines through a MacroHarness. It then queries the harness
 * engine for values and precisions and reads the captured lines for warnings and output.
 */
#include "macro/macro_loader.h"

#include <gtest/gtest.h>

#include "macro_test_support.h"

namespace {

// Warnings are compared whole against h.lines, so these strings must match the engine's text
// exactly.
const char* const kInvalidNumeric = "Warning: Invalid numeric variable in PARMS section of macro";
const char* const kInvalidAlpha = "Warning: Invalid alphabetic variable in PARMS section of macro";

struct ParameterCase {
  const char* line;
  const char* variable;  // grid column 0, or "" when no row
  const char* value;     // grid column 2
  int precisionOf;       // numeric variable whose precision is checked, 0 for none
  int precision;
  const char* warning;  // "" for none
};

// X and Z map to #24 and #26. In Start A = x, the first upper-case table letter decides, which is
// the S of Start. Precision is the single character after the comma, read as a digit; it is 4 when
// that character is missing or not a digit. #1000 is accepted but #2000 only warns.
const ParameterCase kParameterCases[] = {
    {"X = Start X {0,3}", "#24", "0", 24, 3, ""},
    {"#2 = Count {3,0}", "#2", "3", 2, 0, ""},
    {"X = X position {1.5,3}", "#24", "1.5", 24, 3, ""},
    {"X= {1.5,10}", "#24", "1.5", 24, 1, ""},            // one character of precision
    {"Z = Depth { -2 . 5 }", "#26", "-2.5", 26, 4, ""},  // blanks removed, precision 4
    {"Z = Depth {1,x}", "#26", "1", 26, 4, ""},          // not an integer: 4
    {"Z = Depth {7", "#26", "7", 26, 4, ""},             // no closing brace
    {"Start A = x", "#19", "", 19, 4, ""},               // first table letter with a later =
    {"depth = z {1}", "???", "", 0, 0, ""},              // lower case never decides
    {"G = feed {5}", "???", "", 0, 0, ""},               // G is not an argument letter
    {"Name = $3 {ABC}", "$3", "ABC", 0, 0, ""},
    {"name $ = {x}", "$0", "x", 0, 0, ""},
    {"#1000 = last {1}", "#1000", "1", 1000, 4, ""},
    {"#2000 = bad {1}", "", "", 0, 0, kInvalidNumeric},
    {"# = no number {1}", "", "", 0, 0, kInvalidNumeric},
    {"$101 = bad {x}", "", "", 0, 0, kInvalidAlpha},
};

}  // namespace

// Every parameter line yields exactly one row, even a refused one, whose variable column then
// stays empty. The description is checked only when a variable is expected.
TEST(MacroLoader, ParameterLines) {
  for (const ParameterCase& c : kParameterCases) {
    SCOPED_TRACE(c.line);
    MacroHarness h;
    const TMacroLoadResult loaded = h.Load({c.line}, {});
    ASSERT_EQ(loaded.rows.size(), 1u);
    EXPECT_EQ(loaded.rows[0].variable, c.variable);
    EXPECT_EQ(loaded.rows[0].value, c.value);
    const std::string line = c.line;
    if (*c.variable) {
      EXPECT_EQ(loaded.rows[0].description, line.substr(0, line.find('{')));
    }
    if (c.precisionOf) {
      EXPECT_EQ(h.engine->NumVarPrecision(c.precisionOf), c.precision);
    }
    const std::vector<std::string> warnings =
        *c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{};
    EXPECT_EQ(h.lines, warnings);
  }
}

// Lines without = only preset variables and add no row. The parenthesised comment line changes
// nothing, blanks inside an alphabetic value are removed, and an out-of-range number still warns.
// $5 keeps its earlier value because no line names it.
TEST(MacroLoader, PresetsSetVariablesWithoutRows) {
  MacroHarness h;
  h.engine->SetAlphaVar(5, "kept");
  const TMacroLoadResult loaded =
      h.Load({"#100 {7}", "(a comment = {1})", "", "Probe at #10 {2.5,2}", "$4 {Hello World}",
              "Nothing here {3}", "#2000 {1}", "Y = Width {4}"},
             {});
  ASSERT_EQ(loaded.rows.size(), 1u);  // only the line with "="
  EXPECT_EQ(loaded.rows[0].variable, "#25");
  EXPECT_EQ(h.engine->NumVar(100), 7);
  EXPECT_EQ(h.engine->NumVar(10), 2.5);  // #10 read whole, not #1
  EXPECT_EQ(h.engine->NumVarPrecision(10), 2);
  EXPECT_EQ(h.engine->AlphaVar(4), "HelloWorld");
  EXPECT_EQ(h.engine->AlphaVar(5), "kept");
  EXPECT_EQ(h.lines, std::vector<std::string>{kInvalidNumeric});
}

// The first line becomes the title. Only text between section markers is kept, so the line ignored
// and the G01 X3 after the ENDMACRO-holding line are both dropped.
TEST(MacroLoader, SectionsAndMarkers) {
  const std::vector<std::string> lines = {
      "Pocket",     "STARTDESC",  "Mills a pocket.", "ENDDESC",
      "ignored",    "STARTMACRO", "G01 X1",          "G01 X2 (ENDMACRO here)",
      "G01 X3",     "STARTPARMS", "X = Start {1}",   "ENDPARMS",
      "STARTMACRO", "G01 X4",     "ENDMACRO",
  };
  const TMacroFile file = ParseMacroFile(lines, "ABCIJKDEF~H~M~~~QRSTUVWXYZ");
  EXPECT_FALSE(file.empty);
  EXPECT_EQ(file.title, "Pocket");
  EXPECT_EQ(file.description, std::vector<std::string>{"Mills a pocket."});
  // A body line holding ENDMACRO ends the body; a later section adds to it.
  EXPECT_EQ(file.body, (std::vector<std::string>{"G01 X1", "G01 X4"}));
  ASSERT_EQ(file.parameters.size(), 1u);
  EXPECT_EQ(file.parameters[0].number, 24);

  // Splits on CRLF, LF and CR alike and yields no trailing empty line. A comment line needs an
  // opening parenthesis after leading blanks, so a blank line is not a comment.
  EXPECT_EQ(SplitTextLines("a\r\nb\nc\rd\r\n"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_TRUE(SplitTextLines("").empty());
  EXPECT_TRUE(IsCommentLine("   (x"));
  EXPECT_FALSE(IsCommentLine("   "));
}

// Loading empty text reports Empty file and clears the numeric variables and body left by the
// previous macro.
TEST(MacroLoader, EmptyFileAndReload) {
  MacroHarness h;
  h.Load({"X = Start {1}"}, {"G01"});
  h.engine->SetNumVar(3, 9);
  const TMacroLoadResult empty = h.engine->LoadMacroText("/m/empty.macro", "");
  EXPECT_TRUE(empty.empty);
  EXPECT_EQ(h.engine->StatusText(), "Empty file");
  EXPECT_EQ(h.engine->NumVar(3), 0);
  EXPECT_TRUE(h.engine->Body().empty());

  // A macro without parameters after one with them: one empty row.
  const TMacroLoadResult loaded = h.Load({}, {"G01"});
  ASSERT_EQ(loaded.rows.size(), 1u);
  EXPECT_EQ(loaded.rows[0].variable, "");
  EXPECT_EQ(h.engine->StatusText(), "");

  // A missing file throws std::runtime_error and produces no load result.
  EXPECT_THROW(h.engine->LoadMacroFile("/nonexistent/x.macro"), std::runtime_error);
}

// Loads the holes fixture from the test data directory and runs it with its default rows. The
// empty Run result means no error, and the captured output holds the generated drill lines
// followed by the count.
TEST(MacroLoader, HolesFixtureFromDisk) {
  MacroHarness h;
  const TMacroLoadResult loaded =
      h.engine->LoadMacroFile(std::string(CORVELLE_TEST_DATA) + "/macro/holes.macro");
  EXPECT_EQ(loaded.title, "Drill a row of holes");
  ASSERT_EQ(loaded.rows.size(), 2u);
  EXPECT_EQ(loaded.rows[0].variable, "#24");
  // The description keeps the blank before the brace, because it is cut at the brace.
  EXPECT_EQ(loaded.rows[0].description, "X = Start X ");
  EXPECT_EQ(loaded.rows[0].value, "0");
  EXPECT_EQ(loaded.rows[1].variable, "#2");
  EXPECT_EQ(loaded.rows[1].description, "#2 = Count ");
  EXPECT_EQ(loaded.rows[1].value, "3");
  EXPECT_EQ(h.engine->NumVarPrecision(24), 3);
  EXPECT_EQ(h.engine->NumVarPrecision(2), 0);

  EXPECT_EQ(h.Run(loaded.rows), "");
  EXPECT_EQ(h.lines, (std::vector<std::string>{"G81X0.0000Y0", "G81X10.0000Y0", "G81X20.0000Y0",
                                               "G80", " Holes 3"}));
}
