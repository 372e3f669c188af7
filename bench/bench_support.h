#pragma once
// Input programs for the benchmarks.
#include <cstddef>
#include <string>

namespace corvelle::bench {

// The program named by CORVELLE_BENCH_FILE when set; otherwise a generated
// program of `lines` lines, written once into the temporary folder and reused.
std::string BenchProgramPath(std::size_t lines = 1000000);

// GenerateStraightProgram(lines), written once into the temporary folder
// and reused (CORVELLE_BENCH_FILE does not replace it).
std::string StraightProgramPath(std::size_t lines = 1000000);

// The whole text of BenchProgramPath(lines).
std::string LoadBenchProgram(std::size_t lines = 1000000);

// BenchProgramPath(lines) with LF line breaks: written once beside it in the
// temporary folder, and again when the program is newer.
std::string LfProgramPath(std::size_t lines = 1000000);

// The whole text of the file at `path`, read into a string of exactly its
// size: the memory it holds is the text and no more.
std::string ReadWholeFile(const std::string& path);

// A value of /proc/self/status in bytes ("VmRSS", "VmHWM"); 0 when absent.
double StatusBytes(const char* name);

// Starts a new high-water mark of the resident size from the current one.
void ResetPeak();

}  // namespace corvelle::bench
