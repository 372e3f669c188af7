#include "editing/engines/blanks.h"

#include "editing/engines/byte_set.h"
#include "editing/engines/text_lines.h"
#include "ncmodel/nc_chars.h"

namespace corvelle {

namespace {

void RemoveBlanks(std::string_view text, const ByteSet& comment, std::string& out,
                  ProgressReporter& reporter) {
  out.reserve(out.size() + text.size());
  bool inComment = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (InByteSet(comment, c)) {
      inComment = true;
    } else if (c == '\r' || c == '\n') {
      inComment = false;  // a comment ends with its line, whatever the break
    }
    if (c != ' ' || inComment) out.push_back(c);
    reporter.Update(i);
  }
}

void InsertBlanks(std::string_view text, const ByteSet& comment, std::string& out,
                  ProgressReporter& reporter) {
  out.reserve(out.size() + text.size() + text.size() / 4);
  bool afterNumber = false;
  bool inComment = false;
  bool lineStart = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (InByteSet(comment, c)) inComment = true;
    if (!inComment) {
      if (IsAsciiDigit(c) || c == '.') {
        afterNumber = true;
      } else if (IsAsciiAlpha(c) && !lineStart && afterNumber) {
        out.push_back(' ');
        afterNumber = false;
      }
    }
    lineStart = false;
    if (c == '\r' || c == '\n') {
      afterNumber = false;
      inComment = false;
      lineStart = true;
    }
    out.push_back(c);
    reporter.Update(i);
  }
}

inline bool IsWhite(char c) {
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
    if (hasContent) {
      out.append(line.content);
      // A lone CR comes back as CR LF, as every other kept line break.
      if (!line.ending.empty()) out.append("\r\n");
    }
    reporter.Update(line.offset + line.content.size());
    return true;
  });
}

WorkfileResult WriteBlanksWorkfile(std::string_view documentText, std::string_view commentStarters,
                                   BlanksMode mode, TextRegion region,
                                   const ProgressCallback& progress,
                                   const std::string& tempFolder) {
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
