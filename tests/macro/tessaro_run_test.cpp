#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

struct Result {
    int status = -1;
    std::string out;
};

// Runs tessaro-run with the given arguments (already quoted for the shell);
// standard error is joined to standard output.
Result RunTool(const std::string& arguments)
{
    Result result;
    const std::string command = std::string("'") + TESSARO_RUN + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.out.append(buffer, n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string Fixture(const char* name)
{
    return std::string("'") + CORVELLE_TEST_DATA + "/macro/" + name + "'";
}

std::string WriteMacro(const std::string& name, const std::string& body)
{
    const std::string path = testing::TempDir() + name;
    std::ofstream(path) << "Temp\nSTARTMACRO\n" << body << "ENDMACRO\n";
    return "'" + path + "'";
}

}  // namespace

TEST(TessaroRun, PrintsTheLinesOfAMacro)
{
    const Result r = RunTool(Fixture("holes.macro"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "G81X0.0000Y0\nG81X10.0000Y0\nG81X20.0000Y0\nG80\n Holes 3\n");
}

TEST(TessaroRun, ParametersFromTheCommandLine)
{
    const Result r = RunTool(Fixture("holes.macro") + " '#2=1' '#24=2.5' '$1=unused'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "G81X2.5000Y0\nG80\n Holes 1\n");
}

TEST(TessaroRun, VerboseTraces)
{
    const Result r = RunTool(Fixture("holes.macro") + " '#2=0' --verbose");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Processing #3=0\nVar 3 assigned value of 0\n"), std::string::npos);
    EXPECT_NE(r.out.find("WHILE expression evaluated to 0\n"), std::string::npos);
}

TEST(TessaroRun, FailuresGiveAnExitStatus)
{
    Result r = RunTool(WriteMacro("fault.macro", "X1\n#1=[7%0]\nX2\n"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "X1\ntessaro-run: Integer division by zero in expression (7%0)\n");

    r = RunTool(WriteMacro("stop.macro", "ERRORMSG Tool missing\n"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Error:  Tool missing\n");

    r = RunTool("/nonexistent/none.macro");
    EXPECT_EQ(r.status, 1);

    r = RunTool("");
    EXPECT_EQ(r.status, 2);
}
