#pragma once
// Bytes that came from the machine after the port opened for a receive but
// before Start: the beginning of a program a control began early (held there
// by our XOFF), or the tail of an earlier transmission. They are never taken
// into a program unseen: Start shows what waits and asks.

#include <QByteArray>
#include <QString>
#include <string_view>

#include "dnc/end_mark_rule.h"
#include "dnc/machine_table.h"

namespace corvelle::dnc {

struct EarlyInput {
  int64_t count = 0;  // bytes waiting
  // The first and last lines that hold something, as stored; empty when
  // none does (a leader of blanks or NULs).
  QString first;
  QString last;
  // They end a program: "%", M30 or M2 after program data. A control that
  // began early has not got that far (our XOFF holds it long before); a
  // tail of an earlier program has.
  bool holdsEnd = false;
  // They hold a word of program data (N10, X1.5; a READY or a status line
  // holds none): discarded without their end, the program lacks them.
  bool programData = false;
  // A whole program: it opens with the tape's "%", holds data and ends with
  // its "%" (a control that sent it before Start); the punch's DC2 and DC4,
  // NULs and DEL around it are framing, on its lines or on lines of their
  // own. `first` is then its first line with data, the program number.
  bool whole = false;
};

// What waits, as the document would show it (the machine's filters and EIA
// translation applied), its comments read with `commentStarters`.
EarlyInput DescribeEarlyInput(const QByteArray& waiting, const MEntry& m,
                              std::string_view commentStarters = kProgramCommentStarters);

// Whether `text` (document text) holds a program end after program data;
// `programData`, when given, whether it holds program data at all.
bool HoldsProgramEnd(const QByteArray& text,
                     std::string_view commentStarters = kProgramCommentStarters,
                     bool* programData = nullptr);

// When `bytes` end in a CR whose LF may be still to come: the length of
// the lines before the one that CR ends (each ends in LF, CR LF or a CR
// alone). 0 when they end otherwise or hold no line before it.
qsizetype LinesBeforeTrailingCr(const QByteArray& bytes);

// The question put at Start; "Yes" keeps the bytes as the program's
// beginning (or as the program, when whole), "No" discards them. `machine`
// is the machine's name.
QString EarlyInputQuestion(const EarlyInput& input, const QString& machine);

}  // namespace corvelle::dnc
