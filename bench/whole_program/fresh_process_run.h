#pragma once
// One measured run in a process of its own. A benchmark that runs its work
// again and again in one process measures the second and later runs: the
// memory they take is already mapped and touched, and a program's first
// reading pays for that memory once. Here each run starts this benchmark
// program afresh with one case to run; the child does the work once and
// prints its figures, and the parent reads them back.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace corvelle::bench {

// The figures of one run, by name ("seconds", "peak_bytes", ...).
struct RunFigures {
  bool Ok = false;
  std::string Error;  // why the run gave no figures
  std::map<std::string, double> Values;
  double Value(const std::string& name) const {
    const auto it = Values.find(name);
    return it == Values.end() ? 0.0 : it->second;
  }
};

// The argument that makes the program run one case and exit:
// "<program> --measure-case=<case> <file>".
inline constexpr const char* kMeasureCaseArgument = "--measure-case=";

// Runs this program again as a child with the case and the file, and reads
// the figures it prints. Its standard error goes where ours goes.
RunFigures RunInFreshProcess(const std::string& caseName, const std::string& file);

// A whole process as a user waits for it: from its start to its end, on the
// clock and in processor time (user and system, of the process alone).
struct ProcessTimes {
  bool Ran = false;  // started and exited with 0
  double Seconds = 0.0;
  double CpuSeconds = 0.0;
  std::string Error;
};

// Runs `argv` (argv[0] the program's path, or a name looked for on PATH)
// with its standard output and input on /dev/null and its standard error
// where ours goes; `environment` ("NAME=value") changes its environment.
ProcessTimes RunProcess(const std::vector<std::string>& argv,
                        const std::vector<std::string>& environment = {});

// In the child: the figures, one "name value" a line, on standard output.
void PrintFigures(const std::map<std::string, double>& values);

// The processor time of this process so far: on a busy machine it shows the
// work's own cost where the time on the clock includes waiting for a core.
double ProcessCpuSeconds();

// The main of a benchmark program whose cases run in fresh processes: as the
// child ("<program> --measure-case=<case> <file>") it returns what
// `measure(case, file)` returns; as the parent it registers the cases, runs
// the benchmarks and returns 1 when `failed` is set by then, else 0.
int FreshProcessMain(int argc, char** argv,
                     const std::function<int(const std::string&, const std::string&)>& measure,
                     const std::function<void()>& registerCases, const bool& failed);

// The memory a piece of work takes at its peak: the growth of the resident
// size's high-water mark from the moment the meter is made. The mark is
// reset through /proc/self/clear_refs where the system allows it; in a fresh
// process whose input was read into memory of exactly its size the mark is
// the resident size anyway.
class PeakMeter {
 public:
  PeakMeter();
  double GrowthBytes() const;
  // 1 when the high-water mark stood at the resident size at the start (the
  // growth is the work's alone), 0 when it stood higher: a work whose peak
  // stays below the old mark then shows up to that difference too much.
  double StartedAtMark() const { return markAhead_ <= kPageSlack ? 1.0 : 0.0; }
  double MarkAheadBytes() const { return markAhead_; }

 private:
  static constexpr double kPageSlack = 256.0 * 1024.0;
  double before_ = 0.0;
  double markAhead_ = 0.0;
};

}  // namespace corvelle::bench
