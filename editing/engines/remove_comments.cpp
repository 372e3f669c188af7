#include "editing/engines/remove_comments.h"

#include <cstring>

#include "editing/engines/byte_set.h"
#include "ncmodel/comment_end.h"
#include "ncmodel/nc_context.h"
#include "ncmodel/nc_word_tests.h"

namespace corvelle {

namespace {

// Appends the line without its embedded comments: each comment where the
// engines read one (G-code: one in parentheses up to and including the ')'
// that closes it, any other to the end of the line, ncmodel/comment_end.h),
// or from ';' to the end of the line (conversational). Text after a ';'
// comment stays comment: cutting only up to a ')' in it would make it words.
void AppendWithoutComments(std::string_view line, bool conversational, const ByteSet& starts,
                           std::string& out) {
  if (conversational) {
    const void* semicolon = std::memchr(line.data(), ';', line.size());
    out.append(semicolon == nullptr
                   ? line
                   : line.substr(0, static_cast<std::size_t>(static_cast<const char*>(semicolon) -
                                                             line.data())));
    return;
  }
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (i < n) {
    std::size_t run = i;
    while (run < n && !InByteSet(starts, line[run])) ++run;
    out.append(line.substr(i, run - i));
    if (run == n) return;
    i = CommentEnd(line, run);
  }
}

}  // namespace

bool RemoveCommentsText(std::string_view text, const RemoveCommentsOptions& options,
                        std::string& out, const ProgressCallback& progress) {
  if (text.size() < 2) return false;
  const bool conversational = (options.flags & ConversationalProgram) != 0;
  const int kind = conversational ? FileTypeConversational : FileTypeGCode;
  std::string set = conversational ? std::string(";") : options.commentChars;
  if (!conversational && (options.flags & TabStartsComment) != 0) set.push_back('\t');
  const ByteSet starts = MakeByteSet(set);

  out.reserve(out.size() + text.size() + 2);
  ProgressReporter reporter(progress, text.size());
  int number = 0;
  ForEachLine(text, [&](const TextLine& line) {
    if (line.ending.empty() && line.content.empty()) return true;
    ++number;
    reporter.Update(line.offset + line.content.size());
    if (number < options.lines.first || number > options.lines.last ||
        IsProgramFrameLine(line.content)) {
      out.append(line.content);
    } else if ((options.flags & RemoveCommentBlocks) != 0 &&
               IsCommentOnlyBlock(line.content, kind, set)) {
      return true;  // the line goes with its line break
    } else if ((options.flags & RemoveEmbeddedComments) != 0) {
      AppendWithoutComments(line.content, conversational, starts, out);
    } else {
      out.append(line.content);
    }
    out.append("\r\n");
    return true;
  });
  return true;
}

WorkfileResult WriteCommentsWorkfile(std::string_view text, const RemoveCommentsOptions& options,
                                     const ProgressCallback& progress,
                                     const std::string& tempFolder) {
  return RunWorkfileCommand(
      text,
      [&](std::string_view in, std::string& out) {
        return RemoveCommentsText(in, options, out, progress);
      },
      tempFolder);
}

}  // namespace corvelle
