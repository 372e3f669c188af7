#pragma once
// Numbers that reach an entry field by the clipboard or a drop rather than by
// typed keys. Text copied from a drawing, a mail or a spreadsheet often holds
// more than the number: "4.0" with the line break behind it, "4 mm", or a
// decimal comma ("12,7"). The number in it is taken; text that holds none, or
// one the field cannot take, is refused with the reason, never silently.
#include <QString>
#include <QStringList>
#include <QValidator>
#include <functional>
#include <optional>

namespace corvelle::platform {

// The number `text` holds, written with `separator` as its decimal point:
// blanks, tabs and line breaks around it are dropped, and so is a unit
// behind it when it is one of the field's own (`ownUnits`, any case: "mm",
// "deg", "%" ...); a decimal comma stands for the separator when the
// separator is '.', and a decimal point when it is ','. Nothing, with `why`
// set, when the text holds no number, more than one, a number with digits
// grouped ("1,234.5"), a unit the field does not count in ("0.5 in" in a
// millimetre field, or any unit where the field names none), or a comma
// with exactly three digits behind it ("1,250": a thousand and a quarter or
// one and a quarter).
std::optional<QString> PastedNumber(const QString& text, QChar separator, QString* why,
                                    const QStringList& ownUnits = {});

// Holds a field to the characters its keys may type (`typed`). Text that
// holds others came by the clipboard or a drop: the number in it replaces it
// when the field takes that number; otherwise the field keeps what it held
// and `refused` is told why, once the paste is over (a box may then show).
class PastedNumberValidator : public QValidator {
  Q_OBJECT
 public:
  PastedNumberValidator(std::function<bool(QChar)> typed, QChar separator,
                        std::function<void(const QString& why)> refused, QObject* parent);
  State validate(QString& input, int& pos) const override;
  // The units the field's numbers are in: a pasted number behind one of
  // them is taken, behind any other unit refused.
  void SetOwnUnits(const QStringList& units) { ownUnits_ = units; }

 private:
  bool AllTyped(const QString& text) const;
  // Tells `refused_` once the paste is over (a field may ask twice for one).
  void Report(const QString& why) const;
  std::function<bool(QChar)> typed_;
  QChar separator_;
  QStringList ownUnits_;
  std::function<void(const QString&)> refused_;
  mutable QString pending_;  // the reason to tell, while a report waits
};

}  // namespace corvelle::platform
