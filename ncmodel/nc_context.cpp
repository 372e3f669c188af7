#include "ncmodel/nc_context.h"

namespace corvelle {

NcContext::NcContext() : NcContext(kDefaultCommentStarters) {}

NcContext::NcContext(std::string_view commentStarters, char nullSubstitute)
    : nullSubstitute_(nullSubstitute) {
  SetCommentStarters(commentStarters);
}

void NcContext::SetCommentStarters(std::string_view set) {
  commentStarters_.assign(set);
  commentStart_.fill(false);
  for (char c : set) commentStart_[static_cast<unsigned char>(c)] = true;
  RebuildClasses();
}

void NcContext::SetNullSubstitute(char c) {
  nullSubstitute_ = c;
  RebuildClasses();
}

void NcContext::RebuildClasses() {
  // Order matters: a blank is a blank and the NUL substitute is skipped even
  // when either is listed as a comment start; a comment start wins over a
  // number character ('-' or '.' may be comment starts on some controls).
  for (int i = 0; i < 256; ++i) {
    const auto c = static_cast<unsigned char>(i);
    NcCharClass k = NcCharClass::Other;
    if (c == '\r' || c == '\n' || c == '\0') {
      k = NcCharClass::BlockEnd;
    } else if (c == ' ') {
      k = NcCharClass::Blank;
    } else if (c == static_cast<unsigned char>(nullSubstitute_)) {
      k = NcCharClass::NullSubstitute;
    } else if (commentStart_[c]) {
      k = NcCharClass::CommentStart;
    } else if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') {
      k = NcCharClass::Number;
    }
    charClass_[c] = k;
  }
  numberCharsPlain_ = true;
  for (char c : std::string_view("0123456789+-."))
    if (charClass_[static_cast<unsigned char>(c)] != NcCharClass::Number) numberCharsPlain_ = false;
}

}  // namespace corvelle
