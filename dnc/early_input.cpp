#include "dnc/early_input.h"

#include <QList>
#include <algorithm>

#include "dnc/end_mark_rule.h"
#include "dnc/received_file.h"

namespace corvelle::dnc {

namespace {

// Longest line shown in the question.
constexpr int kShownLineLength = 40;

QString Shown(const QByteArray& line) {
  QString out;
  for (const char c : line.left(kShownLineLength)) {
    const auto u = static_cast<unsigned char>(c);
    out += (u >= 0x20 && u < 0x7F) ? QChar(u) : QChar('?');
  }
  if (line.size() > kShownLineLength) out += "...";
  return out;
}

// Whether `text` at `i`, after `before`, holds the word M2 or M30 (leading
// zeros and blanks after the M allowed: M02, M030, M 30), with no further
// digit or point.
bool EndWordAt(const QByteArray& text, qsizetype i, char before) {
  if ((text.at(i) | 0x20) != 'm' || !MarkMayFollow(before, 'M')) return false;
  qsizetype j = i + 1;
  while (j < text.size() && text.at(j) == ' ') ++j;
  while (j < text.size() && text.at(j) == '0') ++j;
  qsizetype k = j;
  while (k < text.size() && IsNcDigit(text.at(k))) ++k;
  const QByteArray number = text.mid(j, k - j);
  return (number == "2" || number == "30") && (k == text.size() || text.at(k) != '.');
}

bool IsBlankOrControl(char c) { return static_cast<uint8_t>(c) <= ' ' || c == 0x7F; }

// Blank tape and the punch's framing: blanks, NUL, DC2 (punch on), DC4
// (punch off), Ctrl-Z (end of file) and DEL (leader, rub-out).
bool IsFraming(char c) {
  return c == ' ' || c == '\t' || c == '\0' || c == '\x12' || c == '\x14' || c == '\x1A' ||
         c == '\x7F';
}

// A line without the framing around it.
QByteArray TapeTrimmed(const QByteArray& line) {
  qsizetype b = 0;
  qsizetype e = line.size();
  while (b < e && IsFraming(line.at(b))) ++b;
  while (e > b && IsFraming(line.at(e - 1))) --e;
  return line.mid(b, e - b);
}

}  // namespace

bool HoldsProgramEnd(const QByteArray& text, std::string_view commentStarters, bool* programData) {
  // Read as the receive reads its end mark (dnc/end_mark_rule.h), after a
  // word of program data.
  CommentReading reading(commentStarters);
  bool word = false;
  const auto sawData = [&] { return !programData || (*programData = word); };
  char before = '\n';
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char c = text.at(i);
    const char after = i + 1 < text.size() ? text.at(i + 1) : '\n';
    if (!reading.Read(c)) {
      before = ' ';
      continue;
    }
    // A "%" with data after it on its line opens a tape: no end.
    if (word && c == '%' && (IsBlankOrControl(after) || after == '%')) return sawData();
    if (word && EndWordAt(text, i, before)) return sawData();
    // A comment starter is no word's letter (":1001" where ":" starts comments).
    if (!reading.InComment() && IsNcWord(before, c, after)) word = true;
    before = c;
  }
  sawData();
  return false;
}

EarlyInput DescribeEarlyInput(const QByteArray& waiting, const MEntry& m,
                              std::string_view commentStarters) {
  EarlyInput input;
  input.count = waiting.size();
  const QByteArray text =
      QByteArray::fromStdString(StoreReceivedText(waiting.toStdString(), m, false));
  // The lines that hold something, without the framing around them: a
  // punch code or a leader on a line of its own is no line of the program.
  QList<QByteArray> lines;
  for (const QByteArray& line : text.split('\n')) {
    const QByteArray held = TapeTrimmed(line.trimmed());
    if (!held.isEmpty()) lines << held;
  }
  input.holdsEnd = HoldsProgramEnd(text, commentStarters, &input.programData);
  if (lines.isEmpty()) return input;
  input.first = Shown(lines.first());
  input.last = Shown(lines.last());
  // Opened and closed by the tape mark, with data between: nothing of an
  // earlier program, nothing cut off.
  const auto firstData = std::find_if(lines.cbegin(), lines.cend(),
                                      [](const QByteArray& line) { return line != "%"; });
  input.whole = input.holdsEnd && lines.size() > 2 && lines.first() == "%" && lines.last() == "%" &&
                firstData != lines.cend();
  if (input.whole) input.first = Shown(*firstData);
  return input;
}

qsizetype LinesBeforeTrailingCr(const QByteArray& bytes) {
  if (!bytes.endsWith('\r')) return 0;
  for (qsizetype i = bytes.size() - 2; i >= 0; --i) {
    if (bytes.at(i) == '\n' || (bytes.at(i) == '\r' && bytes.at(i + 1) != '\n')) return i + 1;
  }
  return 0;
}

QString EarlyInputQuestion(const EarlyInput& input, const QString& machine) {
  QString text = QString("%1 characters came from %2 before Start").arg(input.count).arg(machine);
  if (input.whole)
    text += QString(": a whole program, \"%1\".").arg(input.first);
  else if (input.first.isEmpty())
    text += ".";
  else if (input.first == input.last && input.count > 0)
    text += QString(": \"%1\".").arg(input.first);
  else
    text += QString(", from \"%1\" to \"%2\".").arg(input.first, input.last);
  if (input.holdsEnd && !input.whole)
    text += "\nThey hold the end of a program: they may be left from an earlier one.";
  if (input.whole)
    return text + "\n\nIs it the program to be received?\nYes keeps it; No discards it.";
  text +=
      "\n\nDo they begin the program to be received?\n"
      "Yes keeps them at its start; No discards them.";
  return text;
}

}  // namespace corvelle::dnc
