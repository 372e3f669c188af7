#include "bench_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gen_program_lib.h"

namespace corvelle::bench {

std::string BenchProgramPath(std::size_t lines) {
  if (const char* named = std::getenv("CORVELLE_BENCH_FILE"); named && *named) return named;
  // The name carries the generator's version: a program written by an older
  // generator (whose arcs were no true circles) is not picked up again.
  const auto path = std::filesystem::temp_directory_path() /
                    ("corvelle-bench-v2-" + std::to_string(lines) + ".nc");
  if (!std::filesystem::exists(path)) {
    const auto partial = path.string() + ".part";
    if (WriteProgram(partial, lines)) std::filesystem::rename(partial, path);
  }
  return path.string();
}

std::string LoadBenchProgram(std::size_t lines) {
  std::ifstream in(BenchProgramPath(lines), std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

double StatusBytes(const char* name) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(name);
  while (std::getline(in, line))
    if (line.compare(0, n, name) == 0 && line[n] == ':')
      return std::stod(line.substr(n + 1)) * 1024.0;
  return 0.0;
}

void ResetPeak() {
  if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

}  // namespace corvelle::bench
