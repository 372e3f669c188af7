/*
 * Runs the tessaro-run executable through the shell and checks what it prints and the exit status
 * it returns. RunTool builds the command line, reads the child's merged standard output and error,
 * and turns the wait status into an exit code. Fixture and WriteMacro supply macro paths already
 * wrapped in single quotes, so each stays one shell word. WriteMacro frames a body between a Temp
 * line and STARTMACRO/ENDMACRO before the tool reads it.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// A status of -1 means popen failed or the child did not exit normally; out holds everything read
// from the pipe.
struct Result {
  int status = -1;
  std::string out;
};

// Runs tessaro-run with the given arguments (already quoted for the shell);
// standard error is joined to standard output.
Result RunTool(const std::string& arguments) {
  Result result;
  // The tool path is single-quoted so blanks in it stay one word; 2>&1 lets a test compare
  // messages and output as one string.
  const std::string command = std::string("'") + TESSARO_RUN + "' " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  // On a failed popen the default Result comes back: status -1 and empty output.
  if (!pipe) return result;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
  const int status = pclose(pipe);
  // pclose gives a wait status, not an exit code; a child ended by a signal is reported as -1.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string Fixture(const char* name) {
  return std::string("'") + CORVELLE_TEST_DATA + "/macro/" + name + "'";
}

std::string WriteMacro(const std::string& name, const std::string& body) {
  const std::string path = testing::TempDir() + name;
  // The temporary stream is flushed and closed at the end of this statement, before the tool runs.
  // The body must end in its own newline: "X1\n" gives Temp, STARTMACRO, X1 and ENDMACRO on four
  // lines.
  std::ofstream(path) << "Temp\nSTARTMACRO\n" << body << "ENDMACRO\n";
  return "'" + path + "'";
}

}  // namespace

TEST(TessaroRun, PrintsTheLinesOfAMacro) {
  const Result r = RunTool(Fixture("holes.macro"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "G81X0.0000Y0\nG81X10.0000Y0\nG81X20.0000Y0\nG80\n Holes 3\n");
}

TEST(TessaroRun, ParametersFromTheCommandLine) {
  // #2=1 leaves one hole and #24=2.5 moves its X; the $1 assignment is taken without any message.
  const Result r = RunTool(Fixture("holes.macro") + " '#2=1' '#24=2.5' '$1=unused'");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "G81X2.5000Y0\nG80\n Holes 1\n");
}

TEST(TessaroRun, VerboseTraces) {
  const Result r = RunTool(Fixture("holes.macro") + " '#2=0' --verbose");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Processing #3=0\nVar 3 assigned value of 0\n"), std::string::npos);
  EXPECT_NE(r.out.find("WHILE expression evaluated to 0\n"), std::string::npos);
}

TEST(TessaroRun, FailuresGiveAnExitStatus) {
  Result r = RunTool(WriteMacro("fault.macro", "X1\n#1=[7%0]\nX2\n"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "X1\ntessaro-run: Integer division by zero in expression (7%0)\n");

  r = RunTool(WriteMacro("stop.macro", "ERRORMSG Tool missing\n"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Error:  Tool missing\n");

  r = RunTool("/nonexistent/none.macro");
  EXPECT_EQ(r.status, 1);

  // With no arguments the status is 2, which keeps it apart from the 1 of a failed run.
  r = RunTool("");
  EXPECT_EQ(r.status, 2);
}

TEST(TessaroRun, StatementErrorsGiveAnExitStatus) {
  // The lines before the error are printed, the error line too, and the
  // run ends with status 1 although the engine itself stops quietly.
  Result r = RunTool(WriteMacro("goto.macro", "X1\nGOTO 99\nX2\n"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("X1\n"), std::string::npos);
  EXPECT_NE(r.out.find("ERROR: Line 1 GOTO specifes nonexistant label (99)\n"), std::string::npos);
  EXPECT_NE(r.out.find("tessaro-run: the macro reported an error\n"), std::string::npos);
  // The missing X2 shows that the run stops at the failing statement.
  EXPECT_EQ(r.out.find("X2"), std::string::npos);

  r = RunTool(WriteMacro("while.macro", "X1\nWHILE DO 1\nEND 1\n"));
  EXPECT_EQ(r.status, 1);

  // A label that exists: a normal run.
  r = RunTool(WriteMacro("label.macro", "GOTO 5\nX1\nN5 X2\n"));
  // GOTO 5 jumps to the N5 line, so X1 is never printed.
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "X2\n");
}

TEST(TessaroRun, IgnoredParametersAreNamedAndGiveAnExitStatus) {
  struct Case {
    std::string argument;
    std::string message;
  };
  const Case cases[] = {
      {"#2000=1", "tessaro-run: #2000=1 ignored: there is no variable #2000 (#0 to #1000)\n"},
      {"#11=abc", "tessaro-run: #11=abc ignored: 'abc' is no number\n"},
      {"$101=x", "tessaro-run: $101=x ignored: there is no variable $101 ($0 to $100)\n"},
      {"#1x=2", "tessaro-run: #1x=2 ignored: there is no variable #1x (#0 to #1000)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    // '#2=2' still applies: the run goes on without what was ignored.
    const Result r = RunTool(Fixture("holes.macro") + " '#2=2' '" + c.argument + "'");
    EXPECT_EQ(r.status, 1);
    // The ignored-argument message comes before the macro output, and the two holes show that
    // '#2=2' still took effect.
    EXPECT_EQ(r.out, c.message + "G81X0.0000Y0\nG81X10.0000Y0\nG80\n Holes 2\n");
  }
}

TEST(TessaroRun, EmptyFileIsReportedOnce) {
  const std::string path = testing::TempDir() + "empty.macro";
  std::ofstream(path) << "";
  const Result r = RunTool("'" + path + "'");
  EXPECT_EQ(r.status, 1);
  // The path appears unquoted, and the message appears only once.
  EXPECT_EQ(r.out, path + ": Empty file\n");
}
