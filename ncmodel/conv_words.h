#pragma once
// Words and tokens of conversational programs (BEGIN PGM, L X+10 R0 FMAX,
// CYCL DEF 200, Q200=2, CALL LBL 1 REP 2 ...): turning one program line into
// tokens, and one token into an address letter and a value. Numbers are
// always read with '.' as the decimal point, whatever the user's locale.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvelle {

// True when the whole text is a number with '.' as the decimal point
// (blanks around it allowed).
bool StrToFloatDot(std::string_view text);
// The same test, storing the number; `value` is left alone on failure.
bool ParseFloatDot(std::string_view text, double& value);

// The letter SplitConversationalWord gives for PA / IPA and PR / IPR words.
inline constexpr char kPolarAngleMark = '\x01';
inline constexpr char kPolarRadiusMark = '\x02';

struct ConversationalWord {
  double Value = 0.0;
  char Letter = 0;  // upper-case address letter, or one of the marks
  bool HasDecimalPoint = false;
  bool Incremental = false;  // written with a leading I (IX, IY, IZ, IPA)
  bool PolarAngle = false;   // PA or IPA
  int LetterCount = 0;       // letters after a leading incremental I
  bool LettersFirst = true;  // every letter stands in front of every number character
};

// Digits, signs and '.' of the token form its number, every other character
// its letters. A leading I of a longer letter text makes the word
// incremental; "PA" and "PR" become the polar marks. False when either part
// is empty or the number does not read. So IX-5 is X -5 incremental, DR+ and
// FMAX are no words, and X+Q1 reads as X +1.
bool SplitConversationalWord(std::string_view token, ConversationalWord& word);

// The number at the end of the last token, after any leading letters (F150,
// DIST25.000, DEPTH-24.620); UnsetValue when nothing or no number is left.
double LastTokenValue(const std::vector<std::string_view>& tokens);

// 18 when the letter bits hold X and Z, else 19 when they hold Y and Z, else 17.
int PlaneFromAxisLetters(std::uint32_t letters);

// Does the text hold "CYCL" or "cycl"?
bool HasCyclWord(std::string_view text);

// Upper-case compare of a token with an upper-case keyword.
bool TokenIs(std::string_view token, std::string_view upperKeyword);

// The keywords the reader acts on, told apart once per token. Name marks a
// quoted token: the reader sets it, ClassifyConversationalKeyword never does.
enum class ConversationalKeyword : std::uint8_t {
  None,
  Appr,
  Dep,
  L,
  LP,
  CC,
  C,
  CP,
  CR,
  CT,
  RND,
  CHF,
  Tool,
  Call,
  X,
  Y,
  Z,
  F,
  FMax,
  Max,
  LeftCompensation,
  RightCompensation,
  Cycl,
  Def,
  Lbl,
  Rep,
  M99,
  Name,
};

// The keyword a token spells, in any case (RL and R+ are the left, RR and R-
// the right compensation); None for every other token.
ConversationalKeyword ClassifyConversationalKeyword(std::string_view token);

// Splits a line the way the program's lines were always split into tokens:
// at blanks, control characters and commas; a token that starts with '"'
// runs to the closing '"' (the quotes are dropped and a doubled quote inside
// stands for one). Consecutive commas and a trailing comma give empty tokens.
// The tokens point into `line`, which quoted tokens may rewrite in place.
// `quoted`, when given, receives the indexes of the tokens written in quotes,
// in order: such a token is a name, never a word or a keyword.
void SplitConversationalTokens(std::string& line, std::vector<std::string_view>& tokens,
                               std::vector<std::size_t>* quoted = nullptr);

// Removes everything from the first ';' on.
std::string_view StripConversationalComment(std::string_view line);

// True when the line holds nothing but blanks and control characters.
bool IsBlankLine(std::string_view line);

// Prepares a comment-free line for tokenizing: the first '=' becomes " = ",
// in a line holding "REP" the first '/' becomes " / " (so REP 2/2 reads as
// the count 2), and for each of the keys " X ", " Y ", " Z ", " S ", " F ",
// " M ", " IX ", " IY ", " IZ ", " Q ", " PA ", " IPA " the first occurrence
// loses its trailing blank unless a letter follows it (X +10 reads as X+10,
// while the lone X of "X Y+3" stays a token of its own). Then blanks between
// such an address's sign and its number go too (IZ - 2.5 reads as IZ-2.5,
// Z + Q13 as Z+Q13).
void PrepareConversationalLine(std::string_view line, std::string& out);

}  // namespace corvelle
