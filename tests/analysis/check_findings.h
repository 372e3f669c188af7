#pragma once
// The conversion check's findings as the tables and the property test look
// at them: the notes an output holds for blocks it runs differently, and the
// findings written down as known, each where it shows, on which route and
// with the words its note holds. A note no known finding explains is a
// fault; a known finding that never shows is one mended since, to be struck
// off.
#include <set>
#include <string>
#include <vector>

#include "analysis/check_texts.h"
#include "conversion_test_support.h"

namespace corvelle::analysis::testing {

// The conversions a program takes.
enum CheckRoute : int {
  kGCodeRoute,           // G-code, any centre form
  kAptRoute,             // into APT CL
  kAptBackRoute,         // the APT CL back into G-code
  kConversationalRoute,  // into conversational
  kConversationalBackRoute,
};

// What follows "runs differently: " in each of the check's notes of an
// output (what differs, and the block). An APT CL note may go on over a
// second card: its lines are joined.
inline std::vector<std::string> DifferentlyRunNotes(const std::string& output) {
  const CheckTexts words;
  const std::string& runs = words[kRunsDifferently];
  std::vector<std::string> notes;
  const std::vector<std::string> lines = SplitCrLf(output);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t at = lines[i].find(runs);
    if (at == std::string::npos) continue;
    std::string note = lines[i].substr(at + runs.size());
    // A card's continuation is a "$$" line of its own, up to the stars.
    while (note.find("***") == std::string::npos && i + 1 < lines.size() &&
           lines[i + 1].starts_with("$$ "))
      note += " " + lines[++i].substr(3);
    notes.push_back(note);
  }
  return notes;
}

struct KnownFinding {
  // Where it shows: a table row's text from one of its blocks on ("G95 G1"
  // in "S1000 M3 / G95 G1 X20. F0.1"), or a program's feature (the
  // property test's "modes"); empty: everywhere.
  std::string Where;
  int Route;
  // Words every note it explains holds.
  std::string Holds;
};

class FindingTally {
 public:
  explicit FindingTally(std::vector<KnownFinding> known) : known_(std::move(known)) {}

  // The notes of `output`, made on `route` for `where` (a row's text, a
  // program's features), that no known finding explains.
  std::vector<std::string> Unexplained(const std::string& where, int route,
                                       const std::string& output) {
    std::vector<std::string> left;
    for (const std::string& note : DifferentlyRunNotes(output)) {
      bool explained = false;
      for (std::size_t k = 0; k < known_.size() && !explained; ++k) {
        const KnownFinding& f = known_[k];
        const bool there =
            where.starts_with(f.Where) || where.find(" " + f.Where) != std::string::npos;
        if (f.Route != route || !there || note.find(f.Holds) == std::string::npos) continue;
        explained = true;
        shown_.insert(k);
      }
      if (!explained) left.push_back(note);
    }
    return left;
  }

  // The known findings that never showed: mended, and to be struck off.
  std::vector<std::string> NeverShown() const {
    std::vector<std::string> never;
    for (std::size_t k = 0; k < known_.size(); ++k)
      if (!shown_.count(k)) never.push_back(known_[k].Where + " / " + known_[k].Holds);
    return never;
  }

 private:
  std::vector<KnownFinding> known_;
  std::set<std::size_t> shown_;
};

}  // namespace corvelle::analysis::testing
