#pragma once
// A test that needs a process of its own (settings of the C library hold for
// the whole process): this test program runs again with only the child test,
// which writes what it found to the file named by an environment variable.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

namespace corvelle::test {

// Runs the test `filter` in a new process of this program, its environment
// changed first by `prepare` (run in the new process), and `reportVariable`
// naming the file it writes; that file's text, or nothing when the process
// did not end well.
inline std::optional<std::string> RunChildReport(const char* filter, const char* reportVariable,
                                                 const std::function<void()>& prepare) {
  const std::string report = testing::TempDir() + reportVariable + "-" + std::to_string(getpid());
  std::remove(report.c_str());
  const std::string filterArg = std::string("--gtest_filter=") + filter;
  const pid_t pid = fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    setenv(reportVariable, report.c_str(), 1);
    prepare();
    execl("/proc/self/exe", "/proc/self/exe", filterArg.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return std::nullopt;
  std::string said;
  {
    std::ifstream in(report, std::ios::binary);
    said.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::remove(report.c_str());
  return said;
}

}  // namespace corvelle::test
