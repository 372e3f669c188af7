#pragma once
// Many small programs through one rs274 run: each behind a reset of the
// modes, the work offsets set apart and a dwell that marks where it starts;
// a run that stops on an error is made again one program at a time, so that
// the program rs274 refuses gives its own message.
#include <algorithm>
#include <cctype>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "random_program.h"
#include "rs274_offsets.h"
#include "tests/support/rs274_canon.h"

namespace corvelle::analysis::rs274 {

using corvelle::testing::CanonMove;
using corvelle::testing::Rs274Run;

inline constexpr std::size_t kBatch = 50;
// A dwell of this many seconds and more marks the start of a program.
inline constexpr double kMarkerSeconds = 100000.0;

// The words of a block outside its comments, upper-cased.
inline std::vector<std::string> WordsOf(const std::string& line) {
  std::string words;
  int depth = 0;
  for (const char c : line) {
    if (c == '(') ++depth;
    if (depth == 0) words += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c == ')' && depth > 0) --depth;
  }
  std::vector<std::string> out;
  std::istringstream tokens(words);
  for (std::string t; tokens >> t;) out.push_back(t);
  return out;
}

// A block in rs274's words, as a mill control runs it; false for a block
// that does nothing rs274 does (the modes the generated programs use
// without moving anything, a call of an empty subprogram in the control's
// memory, an extended offset whose moves the test runs in the offset in
// force). rs274 knows the second reference point alone, and its G76 is a
// thread: a fine bore is drilled as a G81 hole (its shift left out). A
// cycle's count K is rs274's L.
inline bool InRs274Words(std::string& line) {
  static const char* const kNothingHere[] = {"G15",   "G16", "G50", "G50.1", "G51", "G51.1",
                                             "G54.1", "G66", "G67", "G68",   "G69", "M198"};
  const std::vector<std::string> words = WordsOf(line);
  for (const std::string& w : words)
    for (const char* none : kNothingHere)
      if (w == none) return false;
  const bool reference = std::find(words.begin(), words.end(), "G30") != words.end();
  const bool bore = std::find(words.begin(), words.end(), "G76") != words.end();
  // A cycle's K counts its holes, as rs274's L does (K0 is handled below).
  const bool counted = std::any_of(words.begin(), words.end(), [&](const std::string& w) {
    return w.size() > 1 && w[0] == 'K' && w != "K0" &&
           std::any_of(words.begin(), words.end(), [](const std::string& c) {
             return c.size() == 3 && c[0] == 'G' && (c[1] == '7' || c[1] == '8');
           });
  });
  if (!reference && !bore && !counted) return true;
  std::string kept;
  for (const std::string& w : words) {
    if ((reference && w[0] == 'P') || (bore && w[0] == 'Q')) continue;
    std::string word = bore && w == "G76" ? std::string("G81") : w;
    if (counted && w[0] == 'K') word[0] = 'L';
    kept += (kept.empty() ? "" : " ") + word;
  }
  line = kept;
  return true;
}

// rs274 takes no K in a cycle: a block that defines the cycle with K0
// (no hole, no move) is left out, and its cycle's words go with the first
// hole after it (the next block with X or Y), where that block does not
// give them itself; G80 ends them. `pending` holds them between the two.
inline bool DefinedCycleInRs274Words(std::string& line, std::string& pending) {
  const std::vector<std::string> words = WordsOf(line);
  const auto cycleCode = [](const std::string& w) {
    return w.size() == 3 && w[0] == 'G' && (w[1] == '7' || w[1] == '8');
  };
  const bool defined = std::find(words.begin(), words.end(), "K0") != words.end() &&
                       std::find_if(words.begin(), words.end(), cycleCode) != words.end();
  if (defined) {
    pending.clear();
    for (const std::string& w : words)
      if (w[0] != 'X' && w[0] != 'Y' && w[0] != 'K') pending += w + " ";
    return false;
  }
  if (pending.empty()) return true;
  if (std::find(words.begin(), words.end(), "G80") != words.end()) {
    pending.clear();
    return true;
  }
  const bool hole = std::find_if(words.begin(), words.end(), [](const std::string& w) {
                      return w[0] == 'X' || w[0] == 'Y';
                    }) != words.end();
  if (!hole) return true;
  std::string carried;
  std::istringstream held(pending);
  for (std::string w; held >> w;) {
    const bool own = std::find_if(words.begin(), words.end(), [&](const std::string& o) {
                       return o[0] == w[0] && (w[0] != 'G' || o == w);
                     }) != words.end();
    if (!own) carried += w + " ";
  }
  line = carried + line;
  pending.clear();
  return true;
}

// A program made ready to run behind others: its main part (up to its M2 or
// M30) and the subprograms behind it. "%" lines go.
struct Parts {
  std::string Main, Tail;
};
inline Parts Split(const std::string& program) {
  Parts parts;
  std::istringstream in(program);
  std::string line;
  bool ended = false;
  std::string definedCycle;  // the words of a K0 block, for the next hole
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "%") continue;
    // rs274 knows no G65: the macro a program calls is an empty one, and
    // a call (in the source, copied or inserted into an output) is left out.
    if (line.find("G65") != std::string::npos) continue;
    if (!InRs274Words(line)) continue;
    if (!DefinedCycleInRs274Words(line, definedCycle)) continue;
    if (!ended) {
      bool end = false;
      for (const std::string& t : WordsOf(line)) end = end || t == "M30" || t == "M2" || t == "M02";
      if (end) {
        ended = true;
        continue;
      }
      parts.Main += line + "\n";
    } else {
      parts.Tail += line + "\n";
    }
  }
  return parts;
}

// One rs274 run of several programs, each after a reset and a marker.
inline std::string BatchText(const std::vector<std::string>& programs,
                             const std::vector<int>& marks, bool absoluteCentres) {
  std::string text, tails;
  // The work offsets as each program starts: one before may have set them.
  std::string offsets;
  const auto apart = OffsetsSetApart();
  for (int k = 0; k < 6; ++k)
    offsets += "G10 L2 P" + std::to_string(k + 1) + " X" +
               random_program::Number(apart.Value[k][0]) + " Y" +
               random_program::Number(apart.Value[k][1]) + " Z" +
               random_program::Number(apart.Value[k][2]) + "\n";
  for (std::size_t i = 0; i < programs.size(); ++i) {
    const Parts parts = Split(programs[i]);
    text += "G21 G17 G90 G91.1 G40 G80 G54 G94 G98 G92.1\n" + offsets;
    text += "G4 P" + std::to_string(static_cast<long long>(kMarkerSeconds) + marks[i]) + "\n";
    if (absoluteCentres) text += "G90.1\n";
    text += parts.Main;
    tails += parts.Tail;
  }
  return text + "G21 G91.1 G92.1\nM30\n" + tails;
}

// The moves of each program of a batch run, by its marker.
inline std::map<int, std::vector<CanonMove>> ByProgram(const Rs274Run& run) {
  std::map<int, std::vector<CanonMove>> moves;
  int current = -1;
  for (const CanonMove& m : run.Moves) {
    if (m.Type == CanonMove::Kind::Dwell) {
      if (m.Seconds >= kMarkerSeconds) current = static_cast<int>(m.Seconds - kMarkerSeconds + 0.5);
      continue;
    }
    if (current >= 0) moves[current].push_back(m);
  }
  return moves;
}

// Runs the programs (null: none) and gives each program's moves; a batch that stopped on an error
// is run again one program at a time, and a program rs274 refuses gives its message.
struct ProgramRun {
  std::vector<CanonMove> Moves;
  std::string Error;
};
inline std::vector<ProgramRun> RunAll(const std::vector<const std::string*>& programs,
                                      bool absoluteCentres) {
  const auto offsets = OffsetsSetApart();
  std::vector<ProgramRun> runs(programs.size());
  std::vector<std::pair<std::size_t, std::size_t>> batches;
  for (std::size_t first = 0; first < programs.size(); first += kBatch)
    batches.push_back({first, std::min(programs.size(), first + kBatch)});
  std::vector<std::future<void>> work;
  for (const auto& [first, last] : batches) {
    work.push_back(std::async(std::launch::async, [&, first = first, last = last] {
      std::vector<std::string> texts;
      std::vector<int> marks;
      for (std::size_t i = first; i < last; ++i)
        if (programs[i] != nullptr) {
          texts.push_back(*programs[i]);
          marks.push_back(static_cast<int>(i - first));
        }
      const Rs274Run run =
          corvelle::testing::RunRs274WithOffsets(BatchText(texts, marks, absoluteCentres), offsets);
      if (run.Error.empty()) {
        auto moves = ByProgram(run);
        for (std::size_t i = first; i < last; ++i) runs[i].Moves = std::move(moves[i - first]);
        return;
      }
      for (std::size_t i = first; i < last; ++i) {
        if (programs[i] == nullptr) continue;
        const Rs274Run one = corvelle::testing::RunRs274WithOffsets(
            BatchText({*programs[i]}, {0}, absoluteCentres), offsets);
        runs[i].Moves = std::move(ByProgram(one)[0]);
        runs[i].Error = one.Error;
      }
    }));
    // Two batches side by side: the tests run on two cores.
    if (work.size() == 2) {
      for (auto& w : work) w.get();
      work.clear();
    }
  }
  for (auto& w : work) w.get();
  return runs;
}

}  // namespace corvelle::analysis::rs274
