/*
 * Inserts or removes blanks outside comments, and drops lines holding only white space, each pass
 * appending to `out` and reporting the byte it reached. CommentWalk is asked about every byte in
 * increasing order; it keeps the end of the last comment found and the break of its line, so each
 * comment end is worked out once, when its start character is met. The workfile functions wrap
 * these passes as commands over a region of the document, with the same progress callback.
 */
#include "editing/engines/blanks.h"

#include "editing/engines/byte_set.h"
#include "editing/engines/text_lines.h"
#include "ncmodel/comment_end.h"
#include "ncmodel/nc_chars.h"

namespace corvelle {

namespace {

// Which bytes of a text, walked from its start, lie in comments: a comment
// ends where the engines end it (ncmodel/comment_end.h), at the latest with
// its line, whatever the break.
class CommentWalk {
 public:
  CommentWalk(std::string_view text, const ByteSet& starts) : text_(text), starts_(starts) {}
  // Byte i; every byte is asked, in order.
  bool Inside(std::size_t i) {
    // A start character counts only past the end of the previous comment; the line end is searched
    // again only once `i` has passed the one last found, so a line is scanned for its break once,
    // however many comments it holds.
    if (i >= end_ && InByteSet(starts_, text_[i])) {
      if (lineEnd_ <= i) {
        lineEnd_ = i;
        while (lineEnd_ < text_.size() && text_[lineEnd_] != '\r' && text_[lineEnd_] != '\n')
          ++lineEnd_;
      }
      // CommentEnd is bounded by the line's break, so a comment never reaches into the next line.
      end_ = static_cast<std::size_t>(CommentEnd(text_.data() + i, text_.data() + lineEnd_) -
                                      text_.data());
    }
    // The answer relies on the calls coming in order: a skipped byte could be a comment start that
    // would then go unseen.
    return i < end_;
  }

 private:
  std::string_view text_;
  const ByteSet& starts_;
  std::size_t end_ = 0;      // past the comment met last
  std::size_t lineEnd_ = 0;  // the break of the line it stands in
};

void RemoveBlanks(std::string_view text, const ByteSet& comment, std::string& out,
                  ProgressReporter& reporter) {
  out.reserve(out.size() + text.size());
  CommentWalk comments(text, comment);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool inComment = comments.Inside(i);  // every byte, in order
    // Blanks inside a comment are kept; every other byte is copied as is.
    if (c != ' ' || inComment) out.push_back(c);
    reporter.Update(i);
  }
}

void InsertBlanks(std::string_view text, const ByteSet& comment, std::string& out,
                  ProgressReporter& reporter) {
  // Room for about one inserted blank per four bytes, on top of the text itself.
  out.reserve(out.size() + text.size() + text.size() / 4);
  bool afterNumber = false;
  bool lineStart = true;
  CommentWalk comments(text, comment);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!comments.Inside(i)) {
      // A '.' keeps a number going, so "X2.2Y1" becomes "X2.2 Y1"; digits inside comments neither
      // start nor end a number.
      if (IsAsciiDigit(c) || c == '.') {
        afterNumber = true;
      } else if (IsAsciiAlpha(c) && !lineStart && afterNumber) {
        out.push_back(' ');
        // One blank per number: "N10G1X5" reads N, then "10" sets the flag, G gets a blank and
        // clears it, "1" sets it, X gets a blank, giving "N10 G1 X5".
        afterNumber = false;
      }
    }
    lineStart = false;
    // A line break clears the flag, so a number ending one line puts no blank before the next
    // line's first letter.
    if (c == '\r' || c == '\n') {
      afterNumber = false;
      lineStart = true;
    }
    out.push_back(c);
    reporter.Update(i);
  }
}

inline bool IsWhite(char c) {
  // The same six characters the C locale calls white space.
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

void WriteBlanksText(std::string_view text, std::string_view commentStarters, BlanksMode mode,
                     std::string& out, const ProgressCallback& progress) {
  const ByteSet comment = MakeByteSet(commentStarters);
  ProgressReporter reporter(progress, text.size());
  if (mode == BlanksMode::Remove) {
    RemoveBlanks(text, comment, out, reporter);
  } else {
    InsertBlanks(text, comment, out, reporter);
  }
}

void WriteBlankLinesText(std::string_view text, std::string& out,
                         const ProgressCallback& progress) {
  out.reserve(out.size() + text.size());
  ProgressReporter reporter(progress, text.size());
  ForEachLine(text, [&](const TextLine& line) {
    bool hasContent = false;
    for (const char c : line.content) {
      if (!IsWhite(c)) {
        hasContent = true;
        break;
      }
    }
    // A line of white space only is dropped together with its break.
    if (hasContent) {
      out.append(line.content);
      // A lone CR comes back as CR LF, as every other kept line break.
      if (!line.ending.empty()) out.append("\r\n");
    }
    // Reported at the end of the line's content, since ForEachLine hands over whole lines.
    reporter.Update(line.offset + line.content.size());
    return true;
  });
}

WorkfileResult WriteBlanksWorkfile(std::string_view documentText, std::string_view commentStarters,
                                   BlanksMode mode, TextRegion region,
                                   const ProgressCallback& progress,
                                   const std::string& tempFolder) {
  // The text pass itself never fails; any failure comes from running the workfile.
  return RunWorkfileCommand(
      documentText,
      [&](std::string_view in, std::string& out) {
        WriteBlanksText(in, commentStarters, mode, out, progress);
        return true;
      },
      tempFolder, region);
}

WorkfileResult WriteBlankLinesWorkfile(std::string_view documentText, TextRegion region,
                                       const ProgressCallback& progress,
                                       const std::string& tempFolder) {
  return RunWorkfileCommand(
      documentText,
      [&](std::string_view in, std::string& out) {
        WriteBlankLinesText(in, out, progress);
        return true;
      },
      tempFolder, region);
}

}  // namespace corvelle
