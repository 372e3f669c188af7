#include "dnc/early_input.h"

#include <QList>
#include <algorithm>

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

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetterOrDigit(char c) { return IsDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }

// Whether `text` at `i` holds the word M2 or M30 (leading zeros allowed,
// M02, M030), with no further digit.
bool EndWordAt(const QByteArray& text, qsizetype i) {
  if (text.at(i) != 'M' && text.at(i) != 'm') return false;
  if (i > 0 && IsLetterOrDigit(text.at(i - 1))) return false;
  qsizetype j = i + 1;
  while (j < text.size() && text.at(j) == ' ') ++j;
  while (j < text.size() && text.at(j) == '0') ++j;
  qsizetype k = j;
  while (k < text.size() && IsDigit(text.at(k))) ++k;
  const QByteArray number = text.mid(j, k - j);
  return number == "2" || number == "30";
}

}  // namespace

bool HoldsProgramEnd(const QByteArray& text) {
  bool data = false;
  bool comment = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char c = text.at(i);
    if (comment) {
      comment = c != ')' && c != '\r' && c != '\n';
      continue;
    }
    if (c == '(') {
      comment = true;
      continue;
    }
    if (c == '%') {
      if (data) return true;
      continue;
    }
    if (data && EndWordAt(text, i)) return true;
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\0') data = true;
  }
  return false;
}

EarlyInput DescribeEarlyInput(const QByteArray& waiting, const MEntry& m) {
  EarlyInput input;
  input.count = waiting.size();
  const QByteArray text =
      QByteArray::fromStdString(StoreReceivedText(waiting.toStdString(), m, false));
  QList<QByteArray> lines;
  for (const QByteArray& line : text.split('\n')) {
    // NULs are blank tape.
    if (QByteArray(line).replace('\0', QByteArray()).trimmed().isEmpty()) continue;
    lines << line.trimmed();
  }
  input.holdsEnd = HoldsProgramEnd(text);
  if (lines.isEmpty()) return input;
  input.first = Shown(lines.first());
  input.last = Shown(lines.last());
  // Opened and closed by the tape mark, with data between: nothing of an
  // earlier program, nothing cut off.
  const auto data = [](const QByteArray& line) { return line != "%"; };
  const auto firstData = std::find_if(lines.cbegin(), lines.cend(), data);
  input.whole = input.holdsEnd && lines.size() > 2 && lines.first() == "%" && lines.last() == "%" &&
                firstData != lines.cend();
  if (input.whole) input.first = Shown(*firstData);
  return input;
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
