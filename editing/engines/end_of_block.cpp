/*
 * Rewrites program text for its end-of-block character in one of three ways: delete every
 * occurrence, append one to each line, or put CR LF after each one not already followed by a line
 * break or ending the text. WriteEndOfBlockText picks one helper per mode and hands each a
 * ProgressReporter sized to the input. RunEndOfBlockCommand turns Add into two passes, remove then
 * add, with progress split into halves. WriteEobWorkfile runs that command through
 * RunWorkfileCommand. Results are appended to `out` and never replace what it holds.
 */
#include "editing/engines/end_of_block.h"

#include <cstring>

#include "editing/engines/text_lines.h"

namespace corvelle {

namespace {

void RemoveAll(std::string_view text, char eob, std::string& out, ProgressReporter& reporter) {
  // Characters are only dropped here, so the input size is enough room.
  out.reserve(out.size() + text.size());
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char* hit =
        static_cast<const char*>(std::memchr(p, eob, static_cast<std::size_t>(end - p)));
    if (hit == nullptr) hit = end;
    out.append(p, static_cast<std::size_t>(hit - p));
    // Step over the matched character; once no hit is left the loop ends.
    p = hit + 1;
    reporter.Update(static_cast<std::size_t>(hit - text.data()));
  }
}

void AddToEveryLine(std::string_view text, char eob, std::string& out, ProgressReporter& reporter) {
  // Room for one added character per line, guessing a line every 16 bytes.
  out.reserve(out.size() + text.size() + text.size() / 16 + 2);
  ForEachLine(text, [&](const TextLine& line) {
    out.append(line.content);
    out.push_back(eob);
    // A lone CR is a line end as well; it comes back as CR LF like the others.
    if (!line.ending.empty()) out.append("\r\n");
    reporter.Update(line.offset + line.content.size());
    return true;
  });
}

void BreakAfterEach(std::string_view text, char eob, std::string& out, ProgressReporter& reporter) {
  out.reserve(out.size() + text.size() + text.size() / 16);
  const std::size_t n = text.size();
  // For `N1;N2` with ';' this gives `N1;\r\nN2`, while `N1;\r\nN2` and a closing `N1;` stay
  // unchanged.
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    out.push_back(c);
    // Not where a line break (CR, LF or CR LF) follows already, and not
    // behind the last character, where no block follows.
    if (c == eob && i + 1 < n && text[i + 1] != '\r' && text[i + 1] != '\n') out.append("\r\n");
    reporter.Update(i);
  }
}

}  // namespace

void WriteEndOfBlockText(std::string_view text, char eob, EobMode mode, std::string& out,
                         const ProgressCallback& progress) {
  // No reporter is made here, so the callback is never called for a copy.
  if (eob == '\0') {
    out.append(text);
    return;
  }
  ProgressReporter reporter(progress, text.size());
  switch (mode) {
    case EobMode::Remove:
      RemoveAll(text, eob, out, reporter);
      break;
    case EobMode::Add:
      AddToEveryLine(text, eob, out, reporter);
      break;
    case EobMode::BreakAfter:
      BreakAfterEach(text, eob, out, reporter);
      break;
  }
}

void RunEndOfBlockCommand(std::string_view text, char eob, EobMode button, std::string& out,
                          const ProgressCallback& progress) {
  // Only Add with a real character needs two passes.
  if (button != EobMode::Add || eob == '\0') {
    WriteEndOfBlockText(text, eob, button, out, progress);
    return;
  }
  // Two passes, each half of the way.
  ProgressCallback firstHalf;
  ProgressCallback secondHalf;
  if (progress) {
    // A second pass reporting 0.5 shows as 0.75 overall. These lambdas hold `progress` by
    // reference, so they are valid only during this call.
    firstHalf = [&progress](double f) { progress(f / 2); };
    secondHalf = [&progress](double f) { progress(0.5 + f / 2); };
  }
  // Removing first means a line that already ended with the character ends with exactly one.
  std::string removed;
  WriteEndOfBlockText(text, eob, EobMode::Remove, removed, firstHalf);
  WriteEndOfBlockText(removed, eob, EobMode::Add, out, secondHalf);
}

WorkfileResult WriteEobWorkfile(std::string_view text, char eob, EobMode button,
                                const ProgressCallback& progress, const std::string& tempFolder) {
  return RunWorkfileCommand(
      text,
      [&](std::string_view in, std::string& out) {
        RunEndOfBlockCommand(in, eob, button, out, progress);
        // The lambda reports success every time, so any failure in the result comes from
        // RunWorkfileCommand.
        return true;
      },
      tempFolder);
}

}  // namespace corvelle
