#include "rs274_process.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace corvelle::bench {

namespace {

constexpr int kExecFailed = 127;
constexpr int kTools = 99;

// The tool table, written once into the temporary folder.
std::string ToolTable() {
  const auto path = std::filesystem::temp_directory_path() / "corvelle-bench-rs274-tools.tbl";
  if (!std::filesystem::exists(path)) {
    const auto partial = path.string() + "." + std::to_string(getpid());
    {
      std::ofstream table(partial);
      for (int t = 1; t <= kTools; ++t) table << "T" << t << " P" << t << " D0 Z0 ;\n";
    }
    std::filesystem::rename(partial, path);
  }
  return path.string();
}

}  // namespace

ProcessTimes RunRs274Process(const std::string& file) {
  // The output file as an argument: rs274 then writes its canon calls
  // through a buffer, not a line at a time as it does to standard output.
  ProcessTimes times = RunProcess({"rs274", "-g", "-t", ToolTable(), file, "/dev/null"});
  if (!times.Ran)
    times.Error = times.Error.ends_with(" exited with " + std::to_string(kExecFailed))
                      ? "rs274 is not installed"
                      : "rs274 stopped on the program (" + times.Error + ")";
  return times;
}

}  // namespace corvelle::bench
