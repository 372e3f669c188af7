/*
 * Starts child processes and gathers their figures. RunInFreshProcess runs this same program again
 * with the measure-case argument and parses the "name value" lines that the child writes through
 * PrintFigures. RunProcess times any outside command both on the clock and by its rusage.
 * FreshProcessMain picks a process's role from its arguments, so the child never registers or runs
 * benchmarks. PeakMeter calls ResetPeak and then reads the resident size and its high-water mark.
 */
#include "fresh_process_run.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sstream>

#include "bench_support.h"

namespace corvelle::bench {

RunFigures RunInFreshProcess(const std::string& caseName, const std::string& file) {
  RunFigures figures;
  int fds[2];
  if (pipe(fds) != 0) {
    figures.Error = "no pipe to the child";
    return figures;
  }
  const std::string caseArgument = kMeasureCaseArgument + caseName;
  // Pending stdio output is written before the fork, so the copy the child inherits holds nothing.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    figures.Error = "the child could not be started";
    return figures;
  }
  if (child == 0) {
    // The child's standard output becomes the pipe. Both pipe ends are then closed, so that only
    // standard output holds the write side.
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    // A new program image: nothing of the parent's memory is carried over.
    execl("/proc/self/exe", "/proc/self/exe", caseArgument.c_str(), file.c_str(),
          static_cast<char*>(nullptr));
    // This line is reached only when execl fails. _exit skips the parent's atexit handlers and
    // stdio buffers.
    _exit(127);
  }
  // Without this close, read would never return 0, because a writer would stay open in the parent.
  close(fds[1]);
  std::string out;
  char buffer[4096];
  // Reads until end of file. A read error stops the loop with whatever was read so far.
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A signal or a non-zero exit gives Error, with Ok false and Values empty.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    figures.Error = WIFSIGNALED(status)
                        ? "the child ended on signal " + std::to_string(WTERMSIG(status))
                        : "the child exited with " + std::to_string(WEXITSTATUS(status));
    return figures;
  }
  std::istringstream lines(out);
  std::string name;
  double value = 0.0;
  while (lines >> name >> value) figures.Values[name] = value;
  figures.Ok = figures.Values.count("seconds") != 0;
  if (!figures.Ok) figures.Error = "the child printed no figures";
  return figures;
}

ProcessTimes RunProcess(const std::vector<std::string>& argv,
                        const std::vector<std::string>& environment) {
  ProcessTimes times;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::fflush(nullptr);
  // The clock starts before the fork, so Seconds includes the cost of starting the process.
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) {
    times.Error = "the process could not be started";
    return times;
  }
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
    }
    for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // The rusage covers the child alone.
  wait4(child, &status, 0, &usage);
  times.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // For example, 1 s and 250000 us give 1.25.
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  times.CpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  times.Ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!times.Ran)
    times.Error =
        argv[0] + (WIFSIGNALED(status) ? " ended on signal " + std::to_string(WTERMSIG(status))
                                       : " exited with " + std::to_string(WEXITSTATUS(status)));
  return times;
}

void PrintFigures(const std::map<std::string, double>& values) {
  // %.17g prints enough digits for the parent's >> to read back the same double.
  for (const auto& [name, value] : values) std::printf("%s %.17g\n", name.c_str(), value);
  std::fflush(stdout);
}

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

int FreshProcessMain(int argc, char** argv,
                     const std::function<int(const std::string&, const std::string&)>& measure,
                     const std::function<void()>& registerCases, const bool& failed) {
  const std::size_t prefix = std::strlen(kMeasureCaseArgument);
  if (argc == 3 && std::strncmp(argv[1], kMeasureCaseArgument, prefix) == 0)
    return measure(argv[1] + prefix, argv[2]);
  // The cases are registered before Initialize. The flag passed as failed is read only after every
  // benchmark has run.
  registerCases();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return failed ? 1 : 0;
}

PeakMeter::PeakMeter() {
  ResetPeak();
  before_ = StatusBytes("VmRSS");
  // This is how far the mark stood above the resident size. StartedAtMark compares it with 256
  // KiB.
  markAhead_ = StatusBytes("VmHWM") - before_;
}

double PeakMeter::GrowthBytes() const { return StatusBytes("VmHWM") - before_; }

}  // namespace corvelle::bench
