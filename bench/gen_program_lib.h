#pragma once
// Deterministic generator of large G-code programs for benchmarks and load tests.
#include <cstddef>
#include <string>

namespace corvelle::bench {

// A surfacing program of `lines` lines: N words, G1 XYZ F moves, G2/G3 arcs
// (some of them helices), comments, tool changes. Lines end in CR LF.
// The same `lines` always gives the same text.
std::string GenerateProgram(std::size_t lines);

// Writes GenerateProgram(lines) to `path`; false when the file cannot be written.
bool WriteProgram(const std::string& path, std::size_t lines);

}  // namespace corvelle::bench
