/*
 * Exercises the expression parser and its tree builder through case tables and focused tests.
 * Every value and error case runs twice on one parser, once with folding on and once with it off,
 * so both evaluation paths must agree on the numbers and on the message texts. Further tests cover
 * how names are registered and looked up, where FindLastOper splits a string, the random sequence
 * after a reset, the bound on nesting depth, and compiled trees that keep reading live variable
 * cells.
 */
#include "macro/bc_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "macro/bc_random.h"
#include "macro/bc_tree_builder.h"

namespace {

// A tolerance of zero demands that the long double result equal value exactly; any other tolerance
// compares both as double within that distance.
struct ValueCase {
  const char* expression;
  long double value;
  long double tolerance;
};

// Each case is set on the same parser with SetExpression before it is evaluated, so no case can
// reuse an earlier tree. 2^3^2 giving 64 shows that even ^ groups left: (2^3)^2 = 8^2 = 64, not
// 2^9. -2^2 giving -4 shows that the prefix minus binds looser than ^.
const ValueCase kValueCases[] = {
    // Left grouping at every level.
    {"8-2-1", 5, 0},
    {"8/4/2", 1, 0},
    {"2^3^2", 64, 0},
    {"1-1-1-1", -2, 0},
    // Prefix operators only at the start and below looser operators.
    {"-2^2", -4, 0},
    {"2*-3", -6, 0},
    {"2--3", 5, 0},
    {"-2+3", 1, 0},
    {"+4", 4, 0},
    {"--5", 5, 0},
    {"!0", 1, 0},
    {"!3", 0, 0},
    {"!1=2", 1, 0},
    {"!0&0", 0, 0},
    {"!1|1", 1, 0},
    {"-(2+3)*2", -10, 0},
    // Levels: | below & below = below comparisons below + below * below ^.
    {"1+2*3", 7, 0},
    {"2*3^2", 18, 0},
    {"1+2=3", 1, 0},
    {"0.3=0.1+0.2", 1, 0},
    {"2<3=1", 1, 0},
    {"1|0&0", 1, 0},
    {"0&1|1", 1, 0},
    {"3<=3", 1, 0},
    {"3>=4", 0, 0},
    {"3<>4", 1, 0},
    {"3<>3", 0, 0},
    {"3<4", 1, 0},
    {"3>4", 0, 0},
    {"2<=-3", 0, 0},
    {"1=1.00000009", 0, 0},
    {"1=0.99999991", 1, 0},
    // Integer quotient and remainder.
    {"7%2", 3, 0},
    {"-7%2", -3, 0},
    {"7.9%2.9", 3, 0},
    {"MOD(7,2)", 1, 0},
    {"MOD(-7,2)", -1, 0},
    {"MOD(7,-2)", 1, 0},
    // Functions.
    {"IF(1,2,3)", 2, 0},
    {"IF(0,2,3)", 3, 0},
    {"IF(1>2,MIN(4,5),MAX(4,5))", 5, 0},
    {"[1+2]*{3}", 9, 0},
    {"sin(90)", 1, 1e-15L},
    {" S i N ( 9 0 ) ", 1, 1e-15L},
    {"COS(90)", -4.32e-8L, 0.01e-8L},
    {"TAN(45)", 1.0000000432L, 1e-10L},
    {"ATAN(1)", 0.785398163397448309616L, 1e-18L},
    {"COTAN(1)", 0.642092615934330703006L, 1e-18L},
    {"SQR(3)", 9, 0},
    {"SQRT(16)", 4, 0},
    {"SINH(0)", 0, 0},
    {"COSH(0)", 1, 0},
    {"EXP(0)", 1, 0},
    {"LN(EXP(2))", 2, 1e-18L},
    {"LOG(1000)", 3, 1e-18L},
    {"LOGN(2,8)", 3, 1e-18L},
    {"ABS(-2.5)", 2.5L, 0},
    {"SIGN(-2)", -1, 0},
    {"SIGN(0)", 0, 0},
    {"TRUNC(-2.7)", -2, 0},
    {"TRUNC(1E30)", 1e30L, 0},
    {"CEIL(2.1)", 3, 0},
    {"CEIL(-2.1)", -2, 0},
    {"CEIL(2)", 2, 0},
    {"FLOOR(2.9)", 2, 0},
    {"FLOOR(-2.1)", -3, 0},
    {"INTPOW(2,-2)", 0.25L, 0},
    {"INTPOW(-2,3.9)", -8, 0},
    {"POW(2,0.5)", 1.41421356237309504880L, 1e-18L},
    {"(-2)^3", -8, 0},
    {"0^0", 1, 0},
    {"0^2", 0, 0},
    {"10^-5000", 0, 0},
    {"PI", 3.14159265358979L, 0},
    {"pi*2", 6.28318530717958L, 0},
    // Numbers.
    {"1.5E-3*2", 0.003L, 1e-18L},
    {"2*1.5E-3", 0.003L, 1e-18L},
    {"1E3+1", 1001, 0},
    {"0.5", 0.5L, 0},
    {"0", 0, 0},
    {".5", 0.5L, 0},
    {"5.", 5, 0},
    // Parentheses stripped around the whole and around operands.
    {"((((7))))", 7, 0},
    {"(1)+(2)", 3, 0},
    {"((1)+(2))*2", 6, 0},
};

// The message must equal e.what() character for character, including the expression quoted at its
// end.
struct ErrorCase {
  const char* expression;
  const char* message;
};

// Prefix signs chain only at the start: --5 evaluates but 2*--3 fails. 012 and 0E5 are refused
// while 0 and 0.5 are accepted. Calls must match the registered argument count. Integer operations
// truncate their operands first, which is why MOD(0.5,0.5) becomes a division by zero, just as
// 7.9%2.9 gives 7/2 = 3.
const ErrorCase kErrorCases[] = {
    {"2*--3", "Syntax error in expression 2*--3"},
    {"012", "Syntax error in expression 012"},
    {"0E5", "Syntax error in expression 0E5"},
    {"IF(1,2)", "Syntax error in expression IF(1,2)"},
    {"IF(1,2,3,4)", "Syntax error in expression IF(1,2,3,4)"},
    {"MAX(1,2,3)", "Syntax error in expression MAX(1,2,3)"},
    {"max (1, 2, 3)", "Syntax error in expression max (1, 2, 3)"},
    {"SIN(1,2)", "Syntax error in expression SIN(1,2)"},
    {"SIN()", "Syntax error in expression SIN()"},
    {"MIN(1)", "Syntax error in expression MIN(1)"},
    {"NOSUCH(1)", "Syntax error in expression NOSUCH(1)"},
    {"Q+1", "Syntax error in expression Q+1"},
    {"(1+2", "Syntax error in expression (1+2"},
    {"1+2)", "Syntax error in expression 1+2)"},
    {"1+", "Syntax error in expression 1+"},
    {"*2", "Syntax error in expression *2"},
    {"2!3", "Syntax error in expression 2!3"},
    {"3<", "Syntax error in expression 3<"},
    {"<>3", "Syntax error in expression <>3"},
    {"SIN(1)2", "Syntax error in expression SIN(1)2"},
    {"1.2.3", "Syntax error in expression 1.2.3"},
    {"1E", "Syntax error in expression 1E"},
    {"()", "Syntax error in expression ()"},
    {"", "Expression is empty."},
    {"   ", "Expression is empty."},
    // Arithmetic faults name the fault and the expression.
    {"7%0", "Integer division by zero in expression 7%0"},
    {"MOD(1,0)", "Integer division by zero in expression MOD(1,0)"},
    {"MOD(0.5,0.5)", "Integer division by zero in expression MOD(0.5,0.5)"},
    {"1/0", "Division by zero in expression 1/0"},
    {"1/(2-2)", "Division by zero in expression 1/(2-2)"},
    {"COTAN(0)", "Division by zero in expression COTAN(0)"},
    {"0^-1", "Division by zero in expression 0^-1"},
    {"LOGN(1,5)", "Division by zero in expression LOGN(1,5)"},
    {"SQRT(-1)", "Square root of a negative number in expression SQRT(-1)"},
    {"LN(0)", "Logarithm of zero or a negative number in expression LN(0)"},
    {"LOG(-1)", "Logarithm of zero or a negative number in expression LOG(-1)"},
    {"(-8)^(1/3)", "Fractional power of a negative number in expression (-8)^(1/3)"},
    {"10^5000", "Floating point overflow in expression 10^5000"},
    {"EXP(100000)", "Floating point overflow in expression EXP(100000)"},
    {"1E5000", "Floating point overflow in expression 1E5000"},
    {"-9223372036854775808%-1", "Integer overflow in expression -9223372036854775808%-1"},
    {"MOD(-9223372036854775808,-1)", "Integer overflow in expression MOD(-9223372036854775808,-1)"},
    {"1E19%2", "Integer overflow in expression 1E19%2"},
    {"INTPOW(2,3E9)", "Integer overflow in expression INTPOW(2,3E9)"},
};

// Returns the parser error text, or "(no error)" when Evaluate succeeds, so a missing failure
// shows up as a mismatched string. Exceptions of any other type still propagate.
std::string ErrorOf(TbcParser& parser) {
  try {
    parser.Evaluate();
  } catch (const EbcParserError& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace

// One parser serves the whole table in each mode. SCOPED_TRACE tags any failure with the
// expression and the mode.
TEST(BcParser, ExpressionValues) {
  for (bool optimize : {true, false}) {
    TbcParser parser;
    parser.SetOptimization(optimize);
    for (const ValueCase& c : kValueCases) {
      SCOPED_TRACE(std::string(c.expression) + (optimize ? " folded" : " unfolded"));
      parser.SetExpression(c.expression);
      long double value = 0;
      ASSERT_NO_THROW(value = parser.Evaluate());
      // Exact cases compare the long double itself; the cast to double only makes the failure
      // output readable.
      if (c.tolerance == 0)
        EXPECT_EQ(value, c.value) << static_cast<double>(value);
      else
        EXPECT_NEAR(static_cast<double>(value), static_cast<double>(c.value),
                    static_cast<double>(c.tolerance));
    }
  }
}

// Uses the same two-mode loop as ExpressionValues, but every expression must fail with its exact
// message in both modes.
TEST(BcParser, ExpressionErrors) {
  for (bool optimize : {true, false}) {
    TbcParser parser;
    parser.SetOptimization(optimize);
    for (const ErrorCase& c : kErrorCases) {
      SCOPED_TRACE(std::string(c.expression) + (optimize ? " folded" : " unfolded"));
      parser.SetExpression(c.expression);
      EXPECT_EQ(ErrorOf(parser), c.message);
      // A failed parse leaves no tree: the next evaluation fails again.
      EXPECT_EQ(ErrorOf(parser), c.message);
    }
  }
}

// Positions are 1-based, and 0 means there is no split point: in 8-2-1 the last minus is the
// fourth character. A leading prefix operator is chosen when nothing looser follows, so -2^2 and
// !A=B both give 1. A minus inside a number's exponent is skipped (1E-3*2 gives 5), but inside the
// name A1E-3 it is an operator (4).
TEST(BcParser, FindLastOperPicksTheRightmostLoosestOperator) {
  struct Case {
    const char* s;
    size_t position;
  };
  const Case cases[] = {
      {"8-2-1", 4}, {"2^3^2", 4},  {"-2^2", 1},   {"2*-3", 2},   {"A<=B", 2},
      {"A<>B", 2},  {"2*--3", 0},  {"1E-3*2", 5}, {"2*1E-3", 2}, {"(1+2)*3", 6},
      {"A1E-3", 4}, {"SIN(1)", 0}, {"!A&B", 3},   {"!A=B", 1},   {"A>=-1", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(TbcTreeBuilder::FindLastOper(c.s), c.position) << c.s;
}

// B is changed through its cell while A stays 10, so one parsed tree is evaluated against each
// value. The pairs fix how far above and below 10 the equality still holds. Together with the
// 1=1.00000009 and 1=0.99999991 value cases, they show that the allowed gap is not the same on
// both sides.
TEST(BcParser, EqualityToleranceIsLopsided) {
  TbcParser parser;
  parser.CreateVar("A", 10);
  parser.CreateVar("B", 10);
  parser.SetExpression("A=B");
  // Writing through this pointer changes what the already parsed tree reads, without another
  // SetExpression.
  long double* b = parser.VariableCell("B");
  const std::vector<std::pair<long double, long double>> cases = {
      {10.0L, 1}, {10.000000009L, 1}, {10.00000002L, 0}, {9.99999991L, 1}, {9.9999998L, 0},
  };
  for (const auto& [value, expected] : cases) {
    *b = value;
    EXPECT_EQ(parser.Evaluate(), expected) << static_cast<double>(value);
  }
}

// Names match regardless of case: length reaches the variable created as Length. With X still 0
// the first result is 2*3+0 = 6; after AssignVar and SetX the same tree gives 5*3+1 = 16.
TEST(BcParser, VariablesAreSeenByAnExistingTree) {
  TbcParser parser;
  parser.CreateVar("Length", 2);
  parser.SetExpression("length*3+x");
  EXPECT_EQ(parser.Evaluate(), 6);
  parser.AssignVar("LENGTH", 5);
  parser.SetX(1);
  EXPECT_EQ(parser.Evaluate(), 16);
  EXPECT_EQ(parser.GetX(), 1);
  // IsVariableUsed answers for the current expression only. An existing but unused name (Y) and an
  // unknown name both give false.
  EXPECT_TRUE(parser.IsVariableUsed("LENGTH"));
  EXPECT_FALSE(parser.IsVariableUsed("Y"));
  EXPECT_FALSE(parser.IsVariableUsed("NOSUCH"));
  // The name keeps the letters of its first registration.
  EXPECT_EQ(parser.GetVariables(), (std::vector<std::string>{"Length", "PI", "X", "Y"}));
  // After deletion, the next Evaluate of the same expression reports a syntax error rather than
  // using the old value.
  parser.DeleteVar("length");
  EXPECT_FALSE(parser.IsVariable("Length"));
  EXPECT_EQ(ErrorOf(parser), "Syntax error in expression length*3+x");
}

// Each action must throw EbcParserError with the exact text. An action that returns normally is
// recorded as a failure naming the message it should have raised. Function names collide
// regardless of case, as min and If show.
TEST(BcParser, NameRules) {
  TbcParser parser;
  const std::string longName(256, 'A');
  const std::vector<std::pair<std::function<void()>, std::string>> cases = {
      {[&] { parser.CreateVar("1A", 0); }, "1A is not a valid variable name."},
      {[&] { parser.CreateVar("", 0); }, " is not a valid variable name."},
      {[&] { parser.CreateVar("A B", 0); }, "A B is not a valid variable name."},
      {[&] { parser.AssignVar("#1", 0); }, "#1 is not a valid variable name."},
      {[&] { parser.CreateVar(longName, 0); },
       longName + " is too long. Maximum variable or function name length is 255."},
      {[&] { (void)parser.GetVar("Q"); }, "Variable Q is not found."},
      {[&] { parser.CreateOneParamFunc("SIN", &bc_functions::Abs); },
       "Function SIN already exists."},
      {[&] { parser.CreateOneParamFunc("min", &bc_functions::Abs); },
       "Function min already exists."},
      {[&] { parser.CreateNParamFunc("If", &bc_functions::If, 3); }, "Function If already exists."},
      {[&] { parser.CreateTwoParamFunc("2F", &bc_functions::Min); },
       "2F is not a valid function name."},
  };
  for (const auto& [action, message] : cases) {
    try {
      action();
      ADD_FAILURE() << "no error for " << message;
    } catch (const EbcParserError& e) {
      EXPECT_EQ(e.what(), message);
    }
  }
  // Valid: letters, digits, "_" and the signs between "9" and "A".
  EXPECT_NO_THROW(parser.CreateVar("_a1", 1));
  // 255 characters is accepted; the 256-character name above is refused.
  EXPECT_NO_THROW(parser.CreateVar(std::string(255, 'B'), 1));
}

// An unknown function whose name is over the limit gets the length message, not the generic syntax
// error.
TEST(BcParser, FunctionNameTooLong) {
  TbcParser parser;
  const std::string name(256, 'F');
  parser.SetExpression(name + "(1)");
  EXPECT_EQ(ErrorOf(parser),
            "Function name in " + name + "(1) is too long. Maximum possible name length is 255.");
}

// The listing runs through the tables one after another, each sorted. Indices up to 18 end with
// the one-argument TRUNC, index 19 holds the two-argument INTPOW, and the N-argument IF comes
// last.
TEST(BcParser, FunctionTables) {
  TbcParser parser;
  const std::vector<std::string> functions = parser.GetFunctions();
  ASSERT_EQ(functions.size(), 26u);
  EXPECT_EQ(functions.front(), "ABS");  // sorted within each table
  EXPECT_EQ(functions[18], "TRUNC");
  EXPECT_EQ(functions[19], "INTPOW");
  EXPECT_EQ(functions.back(), "IF");
  EXPECT_TRUE(parser.IsFunction("random"));
  EXPECT_TRUE(parser.IsTwoParamFunction("Mod"));
  EXPECT_TRUE(parser.IsNParamFunction("if"));

  parser.SetExpression("SIN(X)+MAX(Y,2)");
  EXPECT_TRUE(parser.IsFunctionUsed("sin"));
  EXPECT_TRUE(parser.IsFunctionUsed("MAX"));
  EXPECT_FALSE(parser.IsFunctionUsed("COS"));
  parser.SetExpression("IF(1,2,3)");
  EXPECT_FALSE(parser.IsFunctionUsed("IF"));  // N-argument names answer false

  // SIN(1) stays the current expression. It fails while no SIN exists and evaluates again once Sin
  // is registered as Sqr: 1 squared is 1.
  parser.DeleteFunc("SIN");
  EXPECT_FALSE(parser.IsFunction("SIN"));
  parser.SetExpression("SIN(1)");
  EXPECT_EQ(ErrorOf(parser), "Syntax error in expression SIN(1)");
  parser.CreateOneParamFunc("Sin", &bc_functions::Sqr);
  EXPECT_EQ(parser.Evaluate(), 1);
  // N-argument functions get their arguments as a span in call order, and calls may nest:
  // 1+2+(1+1+1+1)+4 = 11.
  parser.CreateNParamFunc(
      "SUM4", [](std::span<const long double> a) { return a[0] + a[1] + a[2] + a[3]; }, 4);
  parser.SetExpression("SUM4(1,(2),SUM4(1,1,1,1),4)");
  EXPECT_EQ(parser.Evaluate(), 11);

  // Clearing both tables leaves nothing listed; the two Create calls restore PI and MAX, so
  // MAX(PI,1) returns PI.
  parser.DeleteAllFuncs();
  EXPECT_TRUE(parser.GetFunctions().empty());
  parser.DeleteAllVars();
  EXPECT_TRUE(parser.GetVariables().empty());
  parser.CreateDefaultVars();
  parser.CreateDefaultFuncs();
  parser.SetExpression("MAX(PI,1)");
  EXPECT_EQ(parser.Evaluate(), 3.14159265358979L);
}

// After ResetRandomGenerator the first two RANDOM(10) results are fixed values. Calling Parse
// between draws does not restart the sequence; only another reset reproduces the first value.
TEST(BcParser, RandomSequenceRestartsAfterReset) {
  TbcParser parser;
  ResetRandomGenerator();
  parser.SetExpression("RANDOM(10)");
  parser.Parse();
  const long double first = parser.Evaluate();
  parser.Parse();
  const long double second = parser.Evaluate();
  EXPECT_NEAR(static_cast<double>(first), 2.3283064365e-9, 1e-18);
  EXPECT_NEAR(static_cast<double>(second), 0.3137993952, 1e-10);

  // Never folded: every evaluation of one tree draws a new number.
  EXPECT_NE(parser.Evaluate(), second);
  ResetRandomGenerator();
  parser.SetExpression("RND(10)+RANDOM(10)*0");
  EXPECT_EQ(parser.Evaluate(), 0);                // TRUNC(2.3e-10 * 10)
  EXPECT_EQ(RandomGeneratorState(), 134775814u);  // two numbers drawn

  ResetRandomGenerator();
  parser.SetExpression("RANDOM(10)");
  EXPECT_EQ(parser.Evaluate(), first);
}

// Each 1+( level forces another nested operand, so 100000 of them must hit the depth bound and
// come back as an ordinary syntax error, not a stack overflow.
TEST(BcParser, DeepNestingIsASyntaxErrorNotACrash) {
  TbcParser parser;
  std::string deep;
  const int levels = 100000;
  for (int i = 0; i < levels; ++i) deep += "1+(";
  deep += "1";
  deep += std::string(levels, ')');
  parser.SetExpression(deep);
  EXPECT_EQ(ErrorOf(parser), "Syntax error in expression " + deep);

  // Redundant parentheses cost no depth.
  parser.SetExpression(std::string(levels, '(') + "2" + std::string(levels, ')'));
  EXPECT_EQ(parser.Evaluate(), 2);

  // A long flat sum groups from the left and stays within the bound.
  std::string sum = "1";
  for (int i = 0; i < 500; ++i) sum += "+1";
  parser.SetExpression(sum);
  // Five hundred +1 terms after the leading 1 give 501.
  EXPECT_EQ(parser.Evaluate(), 501);
}

// CompileExpression returns a tree that the static EvaluateTree runs without the parser. The tree
// still reads V1's cell, so 2*2+1 = 5 becomes 4*2+1 = 9 without recompiling.
TEST(BcParser, CompiledTreesFollowTheirVariables) {
  TbcParser parser;
  parser.CreateVar("V1", 2);
  TNodePtr tree = parser.CompileExpression("[v1*2]+1");
  EXPECT_EQ(TbcParser::EvaluateTree(*tree, "[v1*2]+1"), 5);
  *parser.VariableCell("V1") = 4;
  EXPECT_EQ(TbcParser::EvaluateTree(*tree, "[v1*2]+1"), 9);
  TNodePtr divide = parser.CompileExpression("1/V1");
  *parser.VariableCell("V1") = 0;
  // The text given to EvaluateTree is used only in the message, which is why the error names 1/#1
  // and not the compiled 1/V1.
  try {
    TbcParser::EvaluateTree(*divide, "1/#1");
    ADD_FAILURE();
  } catch (const EbcParserError& e) {
    EXPECT_STREQ(e.what(), "Division by zero in expression 1/#1");
  }
}
