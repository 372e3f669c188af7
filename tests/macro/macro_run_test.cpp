/*
 * Table-driven tests load small macro bodies into a MacroHarness and compare four things: the
 * lines the engine emits, its status text, the error text of an exception that ended the run, and,
 * through optional callbacks, the variables it leaves behind. Each RunCase gets a fresh harness
 * and is loaded with no parameters. Its setup callback then seeds variables, the run follows, and
 * its check callback inspects the engine. Further tests cover verbose traces, grid values carried
 * between runs, a comma decimal separator, the random generator, the event pump with interrupts,
 * the label table and the rewritten body.
 */
#include <gtest/gtest.h>

#include <functional>

#include "macro/bc_random.h"
#include "macro_test_support.h"

namespace {

using Lines = std::vector<std::string>;
using Setup = std::function<void(TMacroEngine&)>;

// One scripted run, read in this order: name, body, setup, expected lines, then optionally status,
// error and check. A null setup or check is skipped. Empty status and error mean the run must end
// with no status text and without throwing.
struct RunCase {
  const char* name;
  Lines body;
  Setup setup;     // after the load, before the run
  Lines expected;  // emitted lines
  // Expected StatusText() after the run. ERRORMSG text ends up here, not among the emitted lines.
  std::string status = "";
  // Expected what() of the exception that ended the run, as MacroHarness::Run returns it.
  std::string error = "";
  Setup check = nullptr;  // after the run
};

// Captures by value so the callback outlives the call that builds the table. The default precision
// of 4 gives outputs such as G01X1.5000, while precision 0 rounds 1.5 to G01X2.
Setup Num(int n, double v, int precision = 4) {
  return [=](TMacroEngine& e) { e.SetNumVar(n, v, precision); };
}

// Copies the text into the callback, so a literal passed here stays valid when the setup runs
// later.
Setup Alpha(int n, std::string v) {
  return [=](TMacroEngine& e) { e.SetAlphaVar(n, v); };
}

// Compares exactly, so the engine must hold the value bit for bit. The streamed text names the
// variable, e.g. #1, in a failure message.
Setup ExpectNum(int n, double v) {
  return [=](TMacroEngine& e) { EXPECT_EQ(e.NumVar(n), v) << "#" << n; };
}

// Emitted as an output line rather than thrown. Cases expecting it also expect an empty error and
// no line after it, so the run stops there.
const char* const kNumInvalid = "Error: Numeric variable number is invalid";
const char* const kAlphaInvalid = "Error: Alphanumeric variable number is invalid";

// Reading the first cases: 0.0000004 prints as 0.0000, but -0.00001 keeps its minus sign as
// -0.0000. Quoted words and comments are dropped from the output.
const std::vector<RunCase> kRunCases = {
    // Output of variables and expressions.
    {"precision 4", {"G01X#1"}, Num(1, 1.5), {"G01X1.5000"}},
    {"precision 0", {"G01X#1"}, Num(1, 1.5, 0), {"G01X2"}},
    {"tiny is zero", {"G01X#1"}, Num(1, 0.0000004), {"G01X0.0000"}},
    {"small keeps its sign", {"G01X#1"}, Num(1, -0.00001), {"G01X-0.0000"}},
    {"bracket",
     {"G01X#1Y[#2*2]"},
     [](TMacroEngine& e) {
       // X#1 prints 1.0000, and Y[#2*2] evaluates the bracket to 5.0000, with the same four
       // decimals as a plain variable.
       e.SetNumVar(1, 1);
       e.SetNumVar(2, 2.5);
     },
     {"G01X1.0000Y5.0000"}},
    {"bracket values", {"X[1/3]Y[#1*2]Z[0.0000001]"}, Num(1, -1.25), {"X0.3333Y-2.5000Z0.0000"}},
    {"alpha output", {"O$1", "X$0Y"}, Alpha(1, "  A B  "), {"OA B", "X Y"}},
    {"quotes and comments dropped",
     {"G01 X5 \"word\"", "G01 X6 (CUT)"},
     nullptr,
     {"G01X5", "G01X6"}},
    {"#1001 in a block", {"G01X#1001", "G01X#1000"}, Num(1000, 2), {kNumInvalid, "G01X2.0000"}},
    {"indirect reads #0", {"X#[#1]"}, Num(0, 7), {"X7.0000"}},
    {"alpha compare",
     {"X[$1EQ\"ABC\"]", "X[$1NE$2]", "X[$1EQ\"\"]"},
     [](TMacroEngine& e) {
       // Both variables hold ABC. EQ against the literal gives 1, NE between the two gives 0, and
       // EQ against an empty literal gives 0.
       e.SetAlphaVar(1, "ABC");
       e.SetAlphaVar(2, "ABC");
     },
     {"X1.0000", "X0.0000", "X0.0000"}},
    {"alpha compare case",
     {"X[$1EQ\"ABC\"]", "X[$1LT\"abd\"]"},
     Alpha(1, "abc"),
     {"X0.0000", "X1.0000"}},
    {"FUP FIX and relations",
     {"X[FUP[#1]]Y[FIX[#1]]Z[#1GE#2]"},
     [](TMacroEngine& e) {
       // With #1 at 1.2, FUP rounds up to 2 and FIX cuts down to 1. #1GE#2 is 1 because the two
       // values are equal.
       e.SetNumVar(1, 1.2);
       e.SetNumVar(2, 1.2);
     },
     {"X2.0000Y1.0000Z1.0000"}},
    {"function needs brackets", {"#1=[SIN[90]]", "G01X#1"}, nullptr, {"G01X1.0000"}},

    // Sequence numbers.
    {"no sequence numbers", {"N10G01X5", "N20", "N30G01X6(CUT)"}, nullptr, {"G01X5", "G01X6"}},
    {"with OUTPUTSEQNO",
     {"OUTPUTSEQNO", "N10G01X5", "N20", "N30G01X6(CUT)"},
     nullptr,
     {"N10G01X5", "G01X6"}},
    {"NOUTPUTSEQNO last wins", {"OUTPUTSEQNO", "N10G01X5", "NOUTPUTSEQNO"}, nullptr, {"G01X5"}},

    // Assignments.
    {"numeric assignment",
     {"#1 = 2 + 3 * 2", "#2=#1/4"},
     nullptr,
     {},
     "",
     "",
     [](TMacroEngine& e) {
       // 2 + 3 * 2 is 8, so multiplication binds before addition and blanks in the body are
       // accepted. #2 is then 8/4 = 2.
       EXPECT_EQ(e.NumVar(1), 8);
       EXPECT_EQ(e.NumVar(2), 2);
     }},
    {"negative value assigns", {"#1=-5"}, nullptr, {}, "", "", ExpectNum(1, -5)},
    {"value stops at a name", {"#1=5 SIN 3"}, nullptr, {}, "", "", ExpectNum(1, 5)},
    {"#0 is no target", {"#0=1", "G01"}, nullptr, {kNumInvalid}},
    {"#1001 is no target", {"#1001=1", "G01"}, nullptr, {kNumInvalid}},
    {"no target",
     {"5=1", "G01"},
     nullptr,
     {"5=1", "ERROR: Line 0 has no variable to left of = sign", "G01"}},
    {"text assignment",
     {"$1=\"A B\"", "$2=$1", "$3=5", "G$2"},
     nullptr,
     {"Error: Alpha data must follow the equal sign. Check and assure quotes are present.", "GA B"},
     "",
     "",
     [](TMacroEngine& e) { EXPECT_EQ(e.AlphaVar(3), ""); }},
    {"text target out of range", {"$101=\"X\"", "G01"}, nullptr, {kAlphaInvalid}},
    {"text target $0", {"$0=\"X\"", "G01"}, nullptr, {kAlphaInvalid}},

    // Control flow.
    {"while loop",
     {"#1=0", "WHILE [#1 LT 3] DO 1", "#1=#1+1", "END 1", "G01X#1"},
     nullptr,
     {"G01X3.0000"}},
    {"nested loops",
     {"#1=0", "#3=0", "WHILE[#1LT2]DO1", "#2=0", "WHILE[#2LT3]DO2", "#3=#3+1", "#2=#2+1", "END2",
      "#1=#1+1", "END1", "X#3"},
     nullptr,
     {"X6.0000"}},
    {"goto", {"GOTO 30", "G01X1", "N30 G01X2", "G01X3"}, nullptr, {"G01X2", "G01X3"}},
    {"goto last label wins", {"GOTO20", "N20X1", "N20X2"}, nullptr, {"X2"}},
    {"goto missing label",
     {"GOTO 30", "G01X1"},
     nullptr,
     {"GOTO30", "ERROR: Line 0 GOTO specifes nonexistant label (30)"}},
    {"goto without number",
     {"GOTO", "X1"},
     nullptr,
     {"ERROR: GOTO must have a label (N-word) following", "X1"}},
    {"if goto", {"IF [#1 GT 0] GOTO 20", "X1", "N20 X2"}, Num(1, 1), {"X2"}},
    {"if false", {"IF [#1 GT 0] GOTO 20", "X1", "N20 X2"}, Num(1, 0), {"X1", "X2"}},
    {"if then block",
     {"IF [#1 EQ 1] THEN G01X#2"},
     [](TMacroEngine& e) {
       // A block after THEN is emitted with its variables substituted: #2=3 gives G01X3.0000.
       e.SetNumVar(1, 1);
       e.SetNumVar(2, 3);
     },
     {"G01X3.0000"}},
    {"if then assignment",
     {"IF [#1 EQ 1] THEN #2 = 5", "IF [#1 EQ 2] THEN #3 = 5"},
     Num(1, 1),
     {},
     "",
     "",
     [](TMacroEngine& e) {
       // The first IF holds because #1 is 1, so #2 becomes 5. The second IF fails and #3 stays 0.
       EXPECT_EQ(e.NumVar(2), 5);
       EXPECT_EQ(e.NumVar(3), 0);
     }},
    {"if then text assignment is not made",
     {"IF [1] THEN $1=\"X\""},
     nullptr,
     {},
     "",
     "",
     [](TMacroEngine& e) { EXPECT_EQ(e.AlphaVar(1), ""); }},
    {"if without then", {"IF [#1 EQ 1] #2 = 5"}, Num(1, 1), {}, "", "", ExpectNum(2, 5)},
    {"if without expression",
     {"IF GOTO 5", "X1"},
     nullptr,
     {"ERROR: IF statement (Expression must follow IF)", "X1"}},
    {"do without end",
     {"DO 5", "X1"},
     nullptr,
     {"DO5", "ERROR: Line 0 DO specifes nonexistant END (5)"}},
    {"do without number",
     {"DO", "X1"},
     nullptr,
     {"ERROR: DO must have a label (N-word) following", "X1"}},
    {"while leaving a missing end",
     {"WHILE [0] DO 4", "X1"},
     nullptr,
     {"WHILE[0]DO4", "ERROR: Line 0 WHILE/DO specifes nonexistant label (4)"}},
    {"while without expression",
     {"WHILE DO 1", "X1", "END 1", "X2"},
     nullptr,
     {"ERROR: WHILE statement (Expression must follow WHILE)", "X2"}},
    {"label number must be an integer",
     {"X1", "GOTO 1.5"},
     nullptr,
     {"X1"},
     "",
     "'1.5' is not a valid integer value"},

    // DISPLAY and ERRORMSG.
    {"display",
     {"DISPLAY  Value #1 of $1"},
     [](TMacroEngine& e) {
       // DISPLAY keeps the text after the keyword, including the second blank. It replaces #1 with
       // 2.0000 and $1 with X.
       e.SetNumVar(1, 2);
       e.SetAlphaVar(1, "X");
     },
     {"  Value 2.0000 of X"}},
    {"display date time name",
     {"DISPLAY $name at $date $time $DATE"},
     nullptr,
     {" TEST.MACRO at 14.12.2026 15:04:05  DATE"}},
    {"display out of range", {"DISPLAY #1001", "X1"}, nullptr, {kNumInvalid}},
    {"display self reference ends", {"DISPLAY $1"}, Alpha(1, "$1"), {" $1"}},
    {"display alpha out of range", {"DISPLAY $101", "X1"}, nullptr, {kAlphaInvalid}},
    {"errormsg", {"X1", "ERRORMSG Tool missing", "X2"}, nullptr, {"X1"}, "Error:  Tool missing"},

    // Bounds and faults.
    {"expression above #1000", {"X[#1001+1]", "X1"}, nullptr, {kNumInvalid}},
    {"assignment above #1000", {"#1=[#1001]", "X1"}, nullptr, {kNumInvalid}},
    {"expression above $100", {"X[$101EQ\"A\"]", "X1"}, nullptr, {kAlphaInvalid}},
    {"parser fault ends the run",
     {"X1", "#1=[7%0]", "X2"},
     nullptr,
     {"X1"},
     "",
     "Integer division by zero in expression (7%0)"},
    {"% outside brackets ends the value", {"#1=7%0"}, nullptr, {}, "", "", ExpectNum(1, 7)},
    {"syntax error ends the run",
     {"X1", "X[1+]", "X2"},
     nullptr,
     {"X1"},
     "",
     "Syntax error in expression (1+)"},
    {"empty value", {"#1=", "X2"}, nullptr, {}, "", "Expression is empty."},
    {"sign without number",
     {"X1", "G01X#"},
     nullptr,
     {"X1"},
     "",
     "Variable sign # without a variable number"},
    {"empty body", {}, nullptr, {}},
};

}  // namespace

// Every case gets its own harness, so no variable, label table or sequence-number setting leaks
// into the next case.
TEST(MacroRun, Cases) {
  for (const RunCase& c : kRunCases) {
    // All cases share one test, so the trace tags each failure with the case name.
    SCOPED_TRACE(c.name);
    MacroHarness h;
    // Load clears the collected lines and builds the engine's macro. Setup therefore has to run
    // after it, or the values it writes would apply to nothing loaded.
    h.Load({}, c.body);
    if (c.setup) c.setup(*h.engine);
    // Run turns an exception into its text, so the lines emitted before a fault are still compared
    // below.
    EXPECT_EQ(h.Run(), c.error);
    EXPECT_EQ(h.lines, c.expected);
    EXPECT_EQ(h.engine->StatusText(), c.status);
    if (c.check) c.check(*h.engine);
  }
}

// With verbose on, trace lines are interleaved with the output. The WHILE condition is evaluated
// as #1 runs 0, 1, 2, 3: three times true, then false once.
TEST(MacroRun, VerboseTraces) {
  MacroHarness h;
  h.Load({}, {"#1=0", "WHILE [#1 LT 3] DO 1", "#1=#1+1", "END 1", "IF [#1 EQ 3] THEN $1=\"A\""});
  EXPECT_EQ(h.Run({}, true), "");
  EXPECT_EQ(h.engine->NumVar(1), 3);
  int whileOne = 0, whileZero = 0;
  for (const std::string& line : h.lines) {
    // A bool adds as 0 or 1, so these sums count exact matches.
    whileOne += line == "WHILE expression evaluated to 1";
    whileZero += line == "WHILE expression evaluated to 0";
  }
  EXPECT_EQ(whileOne, 3);
  EXPECT_EQ(whileZero, 1);
  EXPECT_EQ(h.lines.front(), "Processing #1=0");
  EXPECT_EQ(h.lines[1], "Var 1 assigned value of 0");
  // The IF trace prints the expression with its blanks removed. It is the last line, so the text
  // assignment after THEN adds no trace line.
  EXPECT_EQ(h.lines.back(), "IF: Expression [#1EQ3]evaluated as 1");
}

// A parameter line names a letter or a variable, a description and a default in braces. The output
// shows that letter X feeds #24, and the rows Load returns are what the run reads.
TEST(MacroRun, GridValuesAndRepeatedRuns) {
  MacroHarness h;
  const TMacroLoadResult loaded =
      h.Load({"X = Start {1}", "$1 = Name {abc}"}, {"#5=#5+1", "X#24Y#5", "O$1"});
  // A copy, so rows can be appended and values changed between runs without touching the load
  // result.
  std::vector<TMacroGridRow> grid = loaded.rows;
  grid.push_back({"???", "", "9"});  // an unreadable variable addresses #0
  EXPECT_EQ(h.Run(grid), "");
  EXPECT_EQ(h.lines, (Lines{"X1.0000Y1.0000", "Oabc"}));
  // #0 holds 9, taken from the row whose variable could not be read.
  EXPECT_EQ(h.engine->NumVar(0), 9);
  // Variables set by the macro survive into the next run of the same macro.
  grid[0].value = "not a number";
  EXPECT_EQ(h.Run(grid), "");
  // X0.0000 shows that a value that is not a number sets #24 to 0. Y2.0000 shows that #5 kept 1
  // from the first run and was incremented again.
  EXPECT_EQ(h.lines, (Lines{"X0.0000Y2.0000", "Oabc"}));
}

TEST(MacroRun, CommaLocale) {
  MacroHarness h(',');
  const TMacroLoadResult loaded = h.Load({"A = a {1}", "B = b {1}", "#3 {1.5}"},
                                         {"#4=1.5", "X#1Y#2Z#3W#4", "#5=[1/4]", "DISPLAY #5"});
  std::vector<TMacroGridRow> grid = loaded.rows;
  grid[0].value = "2,5";
  grid[1].value = "2.5";  // not a number with a comma separator
  EXPECT_EQ(h.Run(grid, false), "");
  // Row 0 gives #1 = 2.5 and the refused row 1 leaves #2 at 0. #3 keeps its default of 1.5, and
  // block output and DISPLAY still print with a dot.
  EXPECT_EQ(h.lines, (Lines{"X2.5000Y0.0000Z1.5000W1.5000", " 0.2500"}));
  // Called on the engine rather than through the harness, so the lines from the previous run are
  // not cleared. The verbose trace formats the assigned value with the comma.
  h.engine->RunMacro(grid, true);
  EXPECT_NE(std::find(h.lines.begin(), h.lines.end(), "Var 5 assigned value of 0,25"),
            h.lines.end());
}

// The generator is reset after the load and right before the run, so the draws start from a known
// state. Each pass of the loop evaluates RANDOM again, so the two X lines differ.
TEST(MacroRun, RandomNumbersAreDrawnAtEveryEvaluation) {
  MacroHarness h;
  h.Load({}, {"#1=0", "WHILE[#1LT2]DO1", "#2=[RANDOM[10]]", "X#2", "#1=#1+1", "END1"});
  ResetRandomGenerator();
  EXPECT_EQ(h.Run(), "");
  EXPECT_EQ(h.lines, (Lines{"X0.0000", "X0.3138"}));
}

TEST(MacroRun, PumpRunsDuringTheRunAndInterruptStopsAnEndlessLoop) {
  MacroHarness h;
  int pumps = 0;
  // The pump is called while the macro runs. On its third call it requests an interrupt, the only
  // way out of the endless DO 1 loop.
  h.engine->Hooks().pumpEvents = [&] {
    if (++pumps == 3) h.engine->RequestInterrupt();
  };
  h.Load({}, {"X1", "DO 1", "#1=#1+1", "END 1", "X2"});
  EXPECT_EQ(h.Run(), "");
  EXPECT_EQ(pumps, 3);
  // X2 after the loop is never reached; only X1 before it was emitted.
  EXPECT_EQ(h.lines, Lines{"X1"});
  EXPECT_EQ(h.engine->StatusText(), "Interrupted");
  // More than ten passes ran across three pump calls, so the pump is not called on every pass of
  // the loop.
  EXPECT_GT(h.engine->NumVar(1), 10);
  // After the interrupt, both the pending flag and the running state are cleared, so nothing is
  // left set for a later run.
  EXPECT_FALSE(h.engine->InterruptPending());
  EXPECT_FALSE(h.engine->IsRunning());
}

// Each entry is a number, a body line and a kind. N words give kind 1 and END words kind 2. A bare
// END gets number 0, and "n7 end 4" yields two entries on the same body line, lower case included.
TEST(MacroRun, LabelTable) {
  MacroHarness h;
  h.Load({}, {"N100", "N20 (LOOP)", "G01 X5 (THE END)", "END 3", "END", "n7 end 4"});
  // With no emit hook, the run produces no collected output; only the tables it builds are
  // inspected.
  h.engine->Hooks().emitLine = nullptr;
  h.engine->RunMacro({}, false);
  const auto& labels = h.engine->LabelTable();
  ASSERT_EQ(labels.size(), 6u);
  const std::vector<std::array<int, 3>> expected = {{100, 0, 1}, {20, 1, 1}, {3, 3, 2},
                                                    {0, 4, 2},   {7, 5, 1},  {4, 5, 2}};
  for (size_t i = 0; i < labels.size(); ++i) {
    EXPECT_EQ(labels[i].labelNumber, expected[i][0]) << i;
    EXPECT_EQ(labels[i].bodyLine, expected[i][1]) << i;
    EXPECT_EQ(labels[i].labelKind, expected[i][2]) << i;
  }
  // The rewritten body.
  EXPECT_EQ(h.engine->Body()[2], "G01X5(THE END)");
}

// Blanks are removed from blocks and assignments but kept inside comments, quoted text, and the
// text after DISPLAY and ERRORMSG. A blank-only line is kept unchanged, and OUTPUTSEQNO becomes an
// empty line.
TEST(MacroRun, BodyRewriting) {
  MacroHarness h;
  h.Load({}, {"  G01 X 1.5 Y 2  ", "G01 X5 (ROUGH CUT)", "DISPLAY Spindle at #19",
              "ERRORMSG  two  blanks", "$1 = \"A  B\" ", "   ", "OUTPUTSEQNO"});
  h.engine->Hooks().emitLine = nullptr;
  h.engine->RunMacro({}, false);
  EXPECT_EQ(h.engine->Body(), (Lines{"G01X1.5Y2", "G01X5(ROUGH CUT)", "DISPLAY Spindle at #19",
                                     "ERRORMSG  two  blanks", "$1=\"A  B\"", "   ", ""}));
}
