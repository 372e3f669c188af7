#pragma once
// The words of one arc in the G-code output: end point, then the centre in
// the chosen form (relative, absolute) or the radius. Every value comes from
// the walker's answer for the arc (its end, centre, radius and sweep) and
// from where the control stands when the block starts, both as written, so
// that incremental words add up to the written end points and a centre word
// lands where the source's centre is.
#include <cstdint>
#include <string>

#include "ncmodel/modal_walker.h"

namespace corvelle::analysis {

struct ArcWordsRequest {
  const ResolvedMove* Move = nullptr;  // an arc: the walker's answer
  // Where the control stands when the block starts, as written.
  double Start[3] = {0.0, 0.0, 0.0};
  bool Incremental = false;    // end words as moves from Start (G91)
  bool RelativeCentre = true;  // I, J, K from Start; else absolute
  bool RadiusForm = false;     // R where a control can take one
  int Decimals = 4;
  // Axes (bit 0 X, 1 Y, 2 Z) that may get an end word: those the source
  // gave. An axis the source did not give is never written.
  std::uint32_t Axes = 0x7;
  // Axes of `Axes` whose start only the control knows (after a reference
  // return, say): their end word is written even where the walk's start
  // and end agree, for the control's start is elsewhere.
  std::uint32_t Unplaced = 0;
  // A turning program in diameter notation: the X end word is a diameter
  // (the walk's X, a radius, doubled); centres, absolute ones too, and radii
  // stay true values, as controls read them.
  bool DiameterX = false;
};

struct ArcWords {
  // "X10.0000 I5.0000 J0.0000 ": every word followed by one blank.
  std::string Words;
  // The arc collapses to a point as written: write a straight move (G1)
  // with `Words`, which then holds the end words only.
  bool Line = false;
  // Where the block leaves the control, as written.
  double End[3] = {0.0, 0.0, 0.0};
};

ArcWords GCodeArcWords(const ArcWordsRequest& request);

}  // namespace corvelle::analysis
