#pragma once
// The time display of the DNC panel: elapsed time, characters per second and
// the clock time at which a send should end.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

namespace corvelle::dnc {

// New label texts; an empty optional leaves that label as it is.
struct DncTimesLabels {
  std::optional<QString> elapsed;    // "hh:mm:ss"
  std::optional<QString> cps;        // characters per second
  std::optional<QString> estFinish;  // "hh:mm" clock time, or empty
};

// The labels for a transfer that started at `start`, at time `now`, with
// `done` of `total` characters moved. A receive (`receiving`) has no finish
// estimate. The rate is shown every even second from the tenth; the finish
// estimate every tenth second from the twentieth, and cleared while the rate
// is not known yet (nothing moved, or fewer characters than seconds). Counts
// and the remaining time are 64-bit, so a drip feed over many hours still
// gives the right finish time.
DncTimesLabels ComputeDncTimes(const QDateTime& start, const QDateTime& now, int64_t total,
                               int64_t done, bool receiving);

}  // namespace corvelle::dnc
