#pragma once
// Deterministic generator of large G-code programs for benchmarks and load tests.
#include <cstddef>
#include <string>

namespace corvelle::bench {

// What a generated program asks of the machine, worked out while writing it.
struct GeneratedProgramStats {
  // Path length of the feed moves (G1, and G2/G3 half circles of radius 2.5,
  // the helices with their Z travel), from the end of the first move on:
  // before it the tool's position is not known.
  double FeedLength = 0.0;
  // Sum of length / F over those moves, in minutes (F is per minute).
  double FeedMinutes = 0.0;
  std::size_t ToolChanges = 0;
};

// A surfacing program of `lines` lines: N words, G1 XYZ F moves, G2/G3 arcs
// (some of them helices), comments, tool changes. Every arc is a true half
// circle from the point where it starts. Lines end in CR LF. The same
// `lines` always gives the same text.
std::string GenerateProgram(std::size_t lines, GeneratedProgramStats* stats = nullptr);

// A surfacing program of `lines` lines of straight moves, as CAM writes one
// for a face mill: rows of G1 moves of one point a block ("N.. X.. Y.."),
// the feed given once a row, a rapid retract and approach between rows.
// Lines end in CR LF. The same `lines` always gives the same text.
std::string GenerateStraightProgram(std::size_t lines);

// Writes GenerateProgram(lines) to `path`; false when the file cannot be written.
bool WriteProgram(const std::string& path, std::size_t lines);

}  // namespace corvelle::bench
