#pragma once
// How long a dwell waits: one reading for every reader and every consumer.
// A dwell word (G4 P, G4 X, a lathe's G4 U, the P of a drilling cycle) counts
// seconds when it is written with a decimal point and milliseconds when it is
// not, as the common controls read it: G4 P2000 and G4 P2. both wait two
// seconds, G4 P3 three milliseconds. Every record holds the dwell in seconds,
// whichever language it was read from (APT DELAY/ and the conversational
// CYCL DEF 9.1 DWELL give seconds already).
namespace corvelle {

inline constexpr double kMillisecondsPerSecond = 1000.0;

// The seconds a dwell word of `value` waits.
inline double DwellSeconds(double value, bool decimalPoint) {
  return decimalPoint ? value : value / kMillisecondsPerSecond;
}

}  // namespace corvelle
