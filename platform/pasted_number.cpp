/*
 * Turns text that reached an entry field by paste or drop into a number the field can take, or
 * into a reason why it cannot. PastedNumber splits the trimmed text with one regular expression
 * into sign, whole digits, separator, fraction digits and a trailing word. It checks that word
 * against the known units and then the field's own units, and rebuilds the number with the field's
 * separator. PastedNumberValidator lets through input whose every character the field's keys could
 * type. Other input goes through PastedNumber, and any refusal is reported after a zero-delay
 * timer, so one paste gives one report.
 */
#include "platform/pasted_number.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <utility>

namespace corvelle::platform {

namespace {

// Units a copied dimension, feed or speed may carry behind its number.
const char* const kUnits[] = {"mm",     "cm",  "m",   "in",  "inch",   "inches", "\"",
                              "deg",    "°",   "%",   "rpm", "mm/min", "m/min",  "mm/rev",
                              "in/min", "ipm", "ipr", "sfm", "min",    "s",      "sec"};

// Compares without regard to case against the whole list, so "MM" counts. A word missing from
// kUnits is refused as no unit even when the field lists it among its own units, because this
// check runs first.
bool IsUnit(const QString& text) {
  for (const char* unit : kUnits)
    if (text.compare(QString::fromUtf8(unit), Qt::CaseInsensitive) == 0) return true;
  return false;
}

bool IsOwnUnit(const QString& text, const QStringList& ownUnits) {
  return ownUnits.contains(text, Qt::CaseInsensitive);
}

// A shown piece of what was pasted: one line, not too long.
QString Quoted(const QString& text) {
  // simplified() turns line breaks and runs of blanks into single spaces, so a quoted multi-line
  // paste stays on one line; past 40 characters it is cut and "..." added.
  constexpr int kShownCharacters = 40;
  QString shown = text.simplified();
  if (shown.size() > kShownCharacters) shown = shown.left(kShownCharacters) + "...";
  return "\"" + shown + "\"";
}

}  // namespace

std::optional<QString> PastedNumber(const QString& text, QChar separator, QString* why,
                                    const QStringList& ownUnits) {
  // why may be null: the reason is then dropped and only nullopt reaches the caller.
  const auto refuse = [why](const QString& reason) -> std::optional<QString> {
    if (why) *why = reason;
    return std::nullopt;
  };
  // The whole trimmed text must match. "-12,7 mm" gives sign "-", whole "12", separator ",",
  // fraction "7" and unit "mm"; a blank inside the trailing word, as in "4 mm wide", gives no
  // match.
  static const QRegularExpression kNumberAndUnit(
      QStringLiteral("^([+-]?)\\s*([0-9]*)([.,]?)([0-9]*)\\s*(\\S*)$"));
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return refuse(QStringLiteral("it holds no number"));
  const QRegularExpressionMatch m = kNumberAndUnit.match(trimmed);
  static const QRegularExpression kDigit(QStringLiteral("[0-9]"));
  // Two numbers ("4 5"), digits grouped ("1,234.5"), words around a number.
  const QString notOne = QStringLiteral("it is not one plain number");
  if (!m.hasMatch())
    return refuse(trimmed.contains(kDigit) ? notOne : QStringLiteral("it holds no number"));
  const QString whole = m.captured(2), fraction = m.captured(4), unit = m.captured(5);
  // A lone sign or separator, such as "-" or ".", matches with both digit groups empty.
  if (whole.isEmpty() && fraction.isEmpty()) return refuse(QStringLiteral("it holds no number"));
  // A second number lands in the unit group. "4 5" gives unit "5", and "1,234.5" gives whole "1",
  // fraction "234" and unit ".5".
  if (unit.contains(kDigit)) return refuse(notOne);
  if (!unit.isEmpty() && !IsUnit(unit))
    return refuse(QStringLiteral("%1 behind the number is no unit").arg(Quoted(unit)));
  // A number in another unit would be taken as a different value.
  if (!unit.isEmpty() && !IsOwnUnit(unit, ownUnits))
    return refuse(
        ownUnits.isEmpty()
            ? QStringLiteral("this field takes the number alone, not in %1").arg(Quoted(unit))
            : QStringLiteral("this field counts in %1, not in %2")
                  .arg(Quoted(ownUnits.first()), Quoted(unit)));
  // "1,250": a thousand two hundred and fifty written with a digit group,
  // or one and a quarter with a decimal comma. Either reading may be wrong.
  if (m.captured(3) == QStringLiteral(",") && !whole.isEmpty() && fraction.size() == 3)
    return refuse(QStringLiteral("%1 may be %2 or %3: type it without the comma or with a "
                                 "decimal point")
                      .arg(Quoted(trimmed), whole + fraction, whole + "." + fraction));
  // The unit is dropped and the sign kept. "12,7" with separator '.' gives "12.7"; "5." keeps its
  // trailing separator; ",250" is taken as the separator and "250", since the comma test needs
  // whole digits.
  QString number = m.captured(1) + whole;
  if (!m.captured(3).isEmpty()) number += separator + fraction;
  return number;
}

PastedNumberValidator::PastedNumberValidator(std::function<bool(QChar)> typed, QChar separator,
                                             std::function<void(const QString&)> refused,
                                             QObject* parent)
    : QValidator(parent),
      typed_(std::move(typed)),
      separator_(separator),
      refused_(std::move(refused)) {}

// Empty text counts as all typed, so a cleared field is Acceptable.
bool PastedNumberValidator::AllTyped(const QString& text) const {
  for (const QChar c : text)
    if (!typed_(c)) return false;
  return true;
}

// A non-empty pending_ means a timer is already queued. The newer reason replaces it without a
// second timer, so refused_ hears only the last of several validate calls. The QPointer drops the
// call if the validator is gone; std::exchange empties pending_ before refused_ runs, so a refusal
// during that call queues afresh.
void PastedNumberValidator::Report(const QString& why) const {
  const bool waiting = !pending_.isEmpty();
  pending_ = why;
  if (waiting) return;
  QPointer<const PastedNumberValidator> self(this);
  QTimer::singleShot(0, parent(), [self] {
    if (!self) return;
    const QString reason = std::exchange(self->pending_, QString());
    self->refused_(reason);
  });
}

QValidator::State PastedNumberValidator::validate(QString& input, int& pos) const {
  // Typed input, even an unfinished "-", passes untouched: this validator judges only pasted text.
  if (AllTyped(input)) return Acceptable;
  QString why;
  const std::optional<QString> number = PastedNumber(input, separator_, &why, ownUnits_);
  if (number && AllTyped(*number)) {
    input = *number;
    pos = static_cast<int>(input.size());
    return Acceptable;
  }
  // A number was found but holds a character the keys cannot type, such as a sign in a field
  // without one.
  if (number) why = QStringLiteral("this field does not take %1").arg(Quoted(*number));
  // Only what the user put in is answered: a text the program sets is not.
  auto* field = qobject_cast<QLineEdit*>(parent());
  // Only a visible QLineEdit in the active window reports. Text set while the window is inactive
  // or hidden is refused silently, and Invalid keeps the old text either way.
  if (refused_ && field && field->isVisible() && QApplication::activeWindow() == field->window())
    Report(Quoted(input) + " was not taken: " + why + ".");
  return Invalid;
}

}  // namespace corvelle::platform
