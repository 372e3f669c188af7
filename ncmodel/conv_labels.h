#pragma once
// Labels of conversational programs: LBL n opens a labelled section (a
// subprogram when it stands behind the main program), LBL 0 closes it,
// CALL LBL n calls it and CALL LBL n REP r repeats a section.
#include <string_view>
#include <unordered_map>
#include <vector>

namespace corvelle {

// Where each label is defined, built once before reading so that every call
// finds its label in constant time.
class ConversationalLabelIndex {
 public:
  // Scans every line: a line whose first keyword (after its line number) is
  // LBL n with n != 0 defines label n; LBL after CALL or GOTO only names a
  // label. The first definition of a label counts, later ones are ignored.
  void Build(const std::vector<std::string_view>& lines);

  // 0-based line of the first definition of `label`; -1 when there is none
  // or the label is no whole number.
  int LineOf(double label) const;

 private:
  std::unordered_map<long long, int> lines_;
};

// Where the LBL of a label definition stands in a line's tokens: 0, or 1
// after a line number. The tokens must not be empty.
std::size_t LabelKeywordIndex(const std::vector<std::string_view>& tokens);

// The label number of the token after LBL: the token read as a number, or
// UnsetValue when it is none.
double ConversationalLabelNumber(std::string_view token);

}  // namespace corvelle
