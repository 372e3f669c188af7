#pragma once
// An editor run as a whole process on the display, watched from outside:
// what the benchmarks that set the editor beside SciTE share.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace corvelle::bench {

// Starts `argv` with `environment` added; the process, or -1.
pid_t StartProcess(const std::vector<std::string>& argv,
                   const std::vector<std::string>& environment);

// Ends the process and waits for it.
void EndProcess(pid_t pid);
// The process ended and was waited for: nothing is left to end.
void ForgetProcess(pid_t pid);

// utime + stime of the process, in clock ticks; -1 once it is gone.
long long CpuTicks(pid_t pid);

// The process's resident memory in bytes.
double ResidentBytes(pid_t pid);

// A settings folder of the editor's own, in the temporary folder under
// `name`: the release notice seen, so that no box opens over the program.
std::string EditorConfig(const std::string& name);

// The editor to run: `built` (the one built with the benchmark), or the one
// CORVELLE_BENCH_DRAVON names (another build, to measure before and after a
// change).
std::string EditorProgram(const std::string& built);

// Whether a program of this name is on the PATH.
bool OnPath(const std::string& name);

// Milliseconds since `t`.
double MsSince(std::chrono::steady_clock::time_point t);

// `v` printed with `format`.
std::string Fixed(double v, const char* format = "%.2f");

}  // namespace corvelle::bench
