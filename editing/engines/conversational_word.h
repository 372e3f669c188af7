#pragma once
// One word of a conversational program split into its letters and its number
// ("IX-5" is X, -5, incremental). Shared by the conversational commands.
#include <string_view>

namespace corvelle {

// Letters that stand for the two-letter polar addresses PA and PR.
inline constexpr char kPolarAngleMark = '\x01';
inline constexpr char kPolarRadiusMark = '\x02';

struct ConversationalWord {
  double value = 0.0;
  char letter = '\0';       // the first letter, upper case, or one of the marks
  bool hasPoint = false;    // the number was written with a '.'
  bool incremental = false; // the letters began with an I ("IX", "IPA")
  bool polarAngle = false;  // the letters were PA
  int letterCount = 0;      // letters after a leading incremental I
  bool lettersFirst = false;  // every letter stands in front of every number character
};

// Digits, '+', '-' and '.' form the number, every other character the
// letters (upper-cased). With more than one letter, a leading I is removed and
// marks the word incremental; then "PA" and "PR" become the polar marks.
// False when the word has no letters or no number, or the number characters
// do not read as one number with '.' as the decimal point ("DR+", "Q201=-20",
// "FMAX", "L"); the fields are then unspecified.
bool SplitConversationalWord(std::string_view word, ConversationalWord& out);

}  // namespace corvelle
