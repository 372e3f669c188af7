#pragma once
// Test support: what tells two byte strings apart, for a failure message
// that says why (sizes, the first differing offset, the bytes around it).
#include <QByteArray>
#include <QString>
#include <algorithm>

namespace corvelle::dnc::testing {

// Empty when `expected` and `actual` are the same bytes.
inline QString ByteDifference(const QByteArray& expected, const QByteArray& actual) {
  if (expected == actual) return {};
  constexpr qsizetype kAround = 12;
  const qsizetype common = std::min(expected.size(), actual.size());
  qsizetype at = 0;
  while (at < common && expected.at(at) == actual.at(at)) ++at;
  const qsizetype from = std::max<qsizetype>(0, at - kAround);
  const auto shown = [from](const QByteArray& bytes) {
    QString out;
    for (const char c : bytes.mid(from, 2 * kAround)) {
      const auto u = static_cast<unsigned char>(c);
      if (c == '\r')
        out += "\\r";
      else if (c == '\n')
        out += "\\n";
      else if (u < 0x20 || u > 0x7e || c == '\\')
        out += QString("\\x%1").arg(u, 2, 16, QChar('0'));
      else
        out += QChar(c);
    }
    return out;
  };
  // One pass: the bytes shown may hold "%1".
  return QString(
             "expected %1 bytes, got %2; first difference at byte %3: expected \"%4\", "
             "got \"%5\" (from byte %6)")
      .arg(QString::number(expected.size()), QString::number(actual.size()), QString::number(at),
           shown(expected), shown(actual), QString::number(from));
}

}  // namespace corvelle::dnc::testing
