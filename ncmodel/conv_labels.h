#pragma once
// Labels of conversational programs: LBL n opens a labelled section (a
// subprogram when it stands behind the main program), LBL 0 closes it,
// CALL LBL n calls it and CALL LBL n REP r repeats a section. A label may
// also be a quoted name: LBL "Spirale1", CALL LBL "Spirale1".
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ncmodel/motion_record.h"

namespace corvelle {

// A label: a number, or a quoted name. LBL "1042" and LBL 1042 are two
// different labels.
struct ConversationalLabel {
  bool Named = false;
  double Number = UnsetValue;  // a numbered label; unset when the token was no number
  std::string Name;            // a named label

  // LBL 0, the end of a section.
  bool IsEnd() const { return !Named && Number == 0.0; }
  // A label a call can go to: a name, or a number other than 0.
  bool IsCallable() const { return Named || (!IsUnset(Number) && Number != 0.0); }
  friend bool operator==(const ConversationalLabel&, const ConversationalLabel&) = default;
};

// The label the token after LBL names; `quoted` when the token was written
// in double quotes.
ConversationalLabel ConversationalLabelOf(std::string_view token, bool quoted);

// Where each label is defined, built once before reading so that every call
// finds its label in constant time.
class ConversationalLabelIndex {
 public:
  // Scans every line: a line whose first keyword (after its line number) is
  // LBL n with n != 0 defines label n; LBL after CALL or GOTO only names a
  // label. The first definition of a label counts, later ones are ignored.
  void Build(const std::vector<std::string_view>& lines);

  // 0-based line of the first definition of `label`; -1 when there is none
  // or a numbered label is no whole number.
  int LineOf(const ConversationalLabel& label) const;
  // True when the program defines no label: nothing can be called or repeated.
  bool Empty() const { return lines_.empty() && names_.empty(); }

 private:
  std::unordered_map<long long, int> lines_;
  std::unordered_map<std::string, int> names_;
};

// Where the LBL of a label definition stands among a line's `tokenCount`
// tokens: 0, or 1 when the first token is a line number (`numbered`).
constexpr std::size_t LabelKeywordIndex(std::size_t tokenCount, bool numbered) {
  return numbered && tokenCount > 1 ? 1 : 0;
}

}  // namespace corvelle
