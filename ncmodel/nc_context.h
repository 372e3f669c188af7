#pragma once
// What the NC engines need to know about the document they work on.
//
// The tokenizer, the word tests and the readers never look up settings or ask
// which window is active: the caller fills one NcContext from the document it
// is working on (its comment-start set, its change words, its file type) and
// passes it in. That keeps a background document from being read with the
// comment set of whichever window happens to have the focus, and keeps the
// per-character work free of settings calls.
//
// Its values are read and set through named accessors; the comment-start set
// and the NUL substitute rebuild the byte classes whenever they change, so the
// class table always matches them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvelle {

// Document types, as the document windows keep them.
enum NcFileType : int {
  FileTypeGCode = 0,
  FileTypeText = 1,
  FileTypeAptCl = 2,
  FileTypeConversational = 3,
};

// How the tokenizer treats one byte. Built once per context so the walk over
// a block is a single table look-up per character.
enum class NcCharClass : std::uint8_t {
  Other = 0,       // starts a word (letters, '#', '=', '/', TAB, ...)
  Number,          // '0'..'9', '+', '-', '.'
  Blank,           // ' '
  NullSubstitute,  // stands for a NUL byte of the file; skipped
  CommentStart,    // ends the words of the block
  BlockEnd,        // CR, LF or NUL
};

// The comment-start set every installation starts with.
inline constexpr std::string_view kDefaultCommentStarters = "(%;:@[";
// The character shown in place of NUL bytes unless the user chose another.
inline constexpr char kDefaultNullSubstitute = static_cast<char>(172);

// The bytes that end a block's words (block ends and comment starts) and
// the bytes skipped (the NUL substitute) as two 16-entry tables indexed by a
// byte's low and high four bits: a byte is in the set when its two entries
// share a bit of StopBits (or SkipBits). The tokenizer classes 32 bytes at
// once with them. Usable is false where no such tables give exactly the
// classes of the context, where a digit, sign or '.' is no plain number
// character or the NUL substitute is white space a number may stand after,
// or where the processor cannot class bytes so: the tokenizer then goes a
// byte at a time.
struct ByteClassNibbles {
  std::array<std::uint8_t, 16> Low{};
  std::array<std::uint8_t, 16> High{};
  std::uint8_t StopBits = 0;
  std::uint8_t SkipBits = 0;
  bool Usable = false;
};

// The kinds of change word, indexing ChangeLetter and ChangeNumber.
inline constexpr int kChangeWordKinds = 3;

class NcContext {
 public:
  NcContext();
  explicit NcContext(std::string_view commentStarters,
                     char nullSubstitute = kDefaultNullSubstitute);

  // Document type (NcFileType) of the document being read.
  int FileType() const { return fileType_; }
  void SetFileType(int type) { fileType_ = type; }

  // Address letter of the tool (kind 0), feed (1) or speed (2) change word;
  // 0 means the user set no letter ('?').
  char ChangeLetter(int kind) const { return changeLetter_[static_cast<std::size_t>(kind)]; }
  void SetChangeLetter(int kind, char letter) {
    changeLetter_[static_cast<std::size_t>(kind)] = letter;
  }
  // Number that change word must carry; -1 means any number.
  int ChangeNumber(int kind) const { return changeNumber_[static_cast<std::size_t>(kind)]; }
  void SetChangeNumber(int kind, int number) {
    changeNumber_[static_cast<std::size_t>(kind)] = number;
  }

  // The user's decimal separator, for texts shown to the user.
  char DecimalSeparator() const { return decimalSeparator_; }
  void SetDecimalSeparator(char separator) { decimalSeparator_ = separator; }

  // The comment-start characters of the document ("Comments" setting).
  // An empty set means nothing starts a comment.
  void SetCommentStarters(std::string_view set);
  const std::string& CommentStarters() const { return commentStarters_; }

  void SetNullSubstitute(char c);
  char NullSubstitute() const { return nullSubstitute_; }

  bool IsCommentStart(unsigned char c) const { return commentStart_[c]; }
  NcCharClass ClassOf(unsigned char c) const { return charClass_[c]; }
  // The 256 classes at once, indexed by the unsigned byte.
  const NcCharClass* ClassTable() const { return charClass_.data(); }
  // True when every digit, sign and '.' is a plain number character here (none
  // is a comment start or the NUL substitute), which lets the tokenizer read
  // a word's number in one step.
  bool NumberCharsArePlain() const { return numberCharsPlain_; }
  const ByteClassNibbles& ClassNibbles() const { return nibbles_; }

 private:
  void RebuildClasses();

  int fileType_ = FileTypeGCode;
  std::array<char, kChangeWordKinds> changeLetter_{'T', 'F', 'S'};
  std::array<int, kChangeWordKinds> changeNumber_{-1, -1, -1};
  char decimalSeparator_ = '.';
  std::string commentStarters_;
  char nullSubstitute_ = kDefaultNullSubstitute;
  std::array<bool, 256> commentStart_{};
  std::array<NcCharClass, 256> charClass_{};
  bool numberCharsPlain_ = true;
  ByteClassNibbles nibbles_;
};

}  // namespace corvelle
