#pragma once
// Splitting one APT statement into its items: the major word (item 0), then
// numbers and minor words. '(' and ')' count as blanks and '/' as a comma;
// blanks separate items as commas do; a double-quoted item keeps its blanks
// and separators (a doubled quote inside stands for one).
#include <string>
#include <string_view>
#include <vector>

namespace corvelle {

class AptStatementItems {
 public:
  // Splits `statement`. Unquoted items are views into `statement`, which must
  // outlive the items; quoted items live in this object.
  void Split(std::string_view statement);

  int Count() const { return static_cast<int>(items_.size()); }
  std::string_view operator[](int i) const { return items_[static_cast<std::size_t>(i)]; }

  // The value after item i: 0 when there is no item i+1; 1 when it is a
  // number (stored in `value`); 2 when it is not (its text in `text`).
  // `value` is left alone unless the result is 1.
  int NextValue(int i, double& value, std::string_view& text) const;
  int NextValue(int i, double& value) const;

 private:
  std::vector<std::string_view> items_;
  std::string quoted_;
};

}  // namespace corvelle
