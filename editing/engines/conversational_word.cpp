#include "editing/engines/conversational_word.h"

#include <string>

#include "ncmodel/decimal_text.h"
#include "ncmodel/nc_chars.h"

namespace corvelle {

bool SplitConversationalWord(std::string_view word, ConversationalWord& out) {
  std::string letters;
  std::string number;
  bool numberSeen = false;
  out.lettersFirst = true;
  for (const char c : word) {
    if (IsNumberChar(c)) {
      number.push_back(c);
      numberSeen = true;
    } else {
      letters.push_back(static_cast<char>(AsciiUpper(static_cast<unsigned char>(c))));
      // A letter after any number character clears lettersFirst, as in "5X".
      if (numberSeen) out.lettersFirst = false;
    }
  }
  out.incremental = false;
  out.polarAngle = false;
  if (letters.size() > 1 && letters[0] == 'I') {
    letters.erase(0, 1);
    out.incremental = true;
  }
  out.letterCount = static_cast<int>(letters.size());
  if (letters == "PA") {
    out.polarAngle = true;
    out.letter = kPolarAngleMark;
  } else if (letters == "PR") {
    out.letter = kPolarRadiusMark;
  } else if (!letters.empty()) {
    out.letter = letters[0];
  }
  if (number.empty() || letters.empty()) return false;
  out.hasPoint = number.find('.') != std::string::npos;
  double value = 0.0;
  if (!ReadDecimalText(number, value)) return false;
  out.value = value;
  return true;
}

}  // namespace corvelle
