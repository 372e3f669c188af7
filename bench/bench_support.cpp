/*
 * Supplies the benchmarks' input programs and memory readings. Each path function writes its
 * program once into the temporary folder, under a name keyed by line count, into a side file that
 * is renamed into place, so the final name appears only for a finished file and later runs reuse
 * it. LoadBenchProgram and LfProgramPath build on BenchProgramPath; the LF copy is rewritten
 * whenever it is older than its source. ReadWholeFile backs both loaders, and StatusBytes and
 * ResetPeak read and restart the process's memory figures in /proc/self.
 */
#include "bench_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "bench_line_breaks.h"
#include "gen_program_lib.h"

namespace corvelle::bench {

std::string BenchProgramPath(std::size_t lines) {
  // A set, non-empty variable wins outright, and `lines` is then ignored.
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

std::string StraightProgramPath(std::size_t lines) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("corvelle-bench-straight-" + std::to_string(lines) + ".nc");
  if (!std::filesystem::exists(path)) {
    const std::string partial = path.string() + "." + std::to_string(getpid()) + ".part";
    std::ofstream(partial, std::ios::binary) << GenerateStraightProgram(lines);
    std::filesystem::rename(partial, path);
  }
  return path.string();
}

std::string LoadBenchProgram(std::size_t lines) { return ReadWholeFile(BenchProgramPath(lines)); }

std::string LfProgramPath(std::size_t lines) {
  const std::string crlf = BenchProgramPath(lines);
  const std::string lf = (std::filesystem::temp_directory_path() /
                          (std::filesystem::path(crlf).filename().string() + ".lf"))
                             .string();
  if (!std::filesystem::exists(lf) ||
      std::filesystem::last_write_time(lf) < std::filesystem::last_write_time(crlf)) {
    // A name of this process' own: benchmarks run side by side must not
    // write into one another's file.
    const std::string partial = lf + "." + std::to_string(getpid()) + ".part";
    std::ofstream(partial, std::ios::binary) << WithLineBreaks(ReadWholeFile(crlf), LineBreaks::Lf);
    std::filesystem::rename(partial, lf);
  }
  return lf;
}

std::string ReadWholeFile(const std::string& path) {
  std::string text;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (!error) {
      text.resize(size);
      // Shrinking to the count actually read keeps a short read from leaving zero bytes at the
      // end; a failed open or size query gives an empty string.
      text.resize(std::fread(text.data(), 1, text.size(), f));
    }
    std::fclose(f);
  }
  return text;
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
    // Writing 5 to clear_refs makes the kernel reset VmHWM to the current resident size.
    std::fputs("5", f);
    std::fclose(f);
  }
}

}  // namespace corvelle::bench
