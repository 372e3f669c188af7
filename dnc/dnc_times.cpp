/*
 * Derives the panel's labels from the start time, the current time and the character counts, and
 * sets each only on the seconds it is due, leaving the others empty.
 */
#include "dnc/dnc_times.h"

namespace corvelle::dnc {

DncTimesLabels ComputeDncTimes(const QDateTime& start, const QDateTime& now, int64_t total,
                               int64_t done, bool receiving) {
  DncTimesLabels out;
  // A now earlier than start counts as no time passed.
  const int64_t elapsedMs = std::max<int64_t>(0, start.msecsTo(now));
  // The label shows the time of day of the span, so a day or more wraps.
  const int64_t daySeconds = (elapsedMs / 1000) % 86400;
  out.elapsed = QString("%1:%2:%3")
                    .arg(daySeconds / 3600, 2, 10, QChar('0'))
                    .arg(daySeconds / 60 % 60, 2, 10, QChar('0'))
                    .arg(daySeconds % 60, 2, 10, QChar('0'));
  const int64_t s = daySeconds;
  // Integer division: 25 characters in 10 s gives 2, fewer characters than seconds gives 0.
  const int64_t rate = s > 0 ? done / s : 0;
  if (s > 9 && s % 2 == 0) out.cps = QString::number(rate);
  if (receiving) return out;
  if (s > 10 && s % 10 == 0) {
    if (rate <= 0) {
      out.estFinish = QString();
    } else {
      // Total 1000, done 200, rate 10: 80 s remain, shown as now + 80 s in "hh:mm".
      const int64_t remaining = std::max<int64_t>(0, total - done) / rate;
      out.estFinish = remaining == 0 ? QString() : now.addSecs(remaining).toString("hh:mm");
    }
  }
  return out;
}

}  // namespace corvelle::dnc
