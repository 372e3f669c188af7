// APT statements that move the tool: GOTO, RAPID, FROM, GOHOME and the arcs.
#include <gtest/gtest.h>

#include "apt_test_support.h"

namespace corvelle::apt_test {
namespace {

using namespace GCodeBits;
// Expected error bit for statements whose values cannot be read. Such statements still yield a
// record, with no G bits, as for GOHOME/ZAXIS with no value.
constexpr std::uint32_t kErr = ErrorBits::UnreadableValue;

// Straight moves and homing. The expected motion bits are modal: only the first GOTO states G1,
// and RAPID makes just the one following GOTO G0. After that GOTO, G1 is stated again, and a
// second RAPID while rapid adds nothing.
std::vector<RecordCase> LinearCases() {
  // A GOTO needs exactly 3 or 6 values; 2 or 4 give no record. Six values also set U V W, and
  // later 3-value GOTOs keep them. FROM yields a G92 record only when print statements are kept,
  // and its axis values leave U unset. GOHOME/ZAXIS,5 after GOTO/7,8,9 states only G and Z, and
  // the record still shows X 7. On an unreadable value the record keeps what was read:
  // GOHOME/1,A,3 gives X 1, Y 0, Z 3.
  return {
      {.name = "first GOTO states G1",
       .lines = {"GOTO/1,2,3", "GOTO/4,5,6"}, .records = 2, .at = 0,
       .letters = 0x3800040, .gcodes = G1,
       .values = {APT_FIELD(X, 1), APT_FIELD(Y, 2), APT_FIELD(Z, 3)}},
      {.name = "second GOTO has only X Y Z",
       .lines = {"GOTO/1,2,3", "GOTO/4,5,6"}, .records = 2, .letters = 0x3800000, .gcodes = 0,
       .values = {APT_FIELD(X, 4), APT_FIELD(Y, 5), APT_FIELD(Z, 6)}, .line = 2},
      {.name = "RAPID makes the next GOTO G0",
       .lines = {"RAPID", "GOTO/1,2,3", "GOTO/4,5,6"}, .records = 2, .at = 0,
       .letters = L("GXYZ"), .gcodes = G0},
      {.name = "after a rapid GOTO the next one is G1",
       .lines = {"RAPID", "GOTO/1,2,3", "GOTO/4,5,6"}, .records = 2, .gcodes = G1},
      {.name = "RAPID while already rapid states nothing",
       .lines = {"RAPID", "GOTO/1,2,3", "RAPID", "GOTO/4,5,6"}, .records = 2,
       .letters = L("XYZ"), .gcodes = 0},
      {.name = "a 6-value GOTO sets the tool axis",
       .lines = {"GOTO/1,2,3,0,0,1"}, .records = 1, .letters = L("GXYZ"),
       .values = {APT_FIELD(U, 0), APT_FIELD(V, 0), APT_FIELD(W, 1)}},
      {.name = "the tool axis stays through 3-value GOTOs",
       .lines = {"GOTO/1,2,3,0,0.6,0.8", "GOTO/4,5,6"}, .records = 2,
       .values = {APT_FIELD(U, 0), APT_FIELD(V, 0.6), APT_FIELD(W, 0.8), APT_FIELD(X, 4)}},
      {.name = "GOTO with 2 or 4 values is passed over",
       .lines = {"GOTO/1,2", "GOTO/1,2,3,4"}, .records = 0},
      {.name = "lower-case major word",
       .lines = {"goto/1,2,3"}, .records = 1, .values = {APT_FIELD(Z, 3)}},
      {.name = "FROM with print statements is G92",
       .lines = {"FROM/1,2,3"}, .records = 1, .keepPrint = true, .letters = L("GXYZ"),
       .gcodes = G92, .values = {APT_FIELD(X, 1), APT_FIELD(Y, 2), APT_FIELD(Z, 3)}},
      {.name = "FROM with the tool axis",
       .lines = {"FROM/1,2,3,0,0,1"}, .records = 1, .keepPrint = true, .gcodes = G92,
       .values = {APT_FIELD(U, UnsetValue)}},
      {.name = "FROM is passed over otherwise", .lines = {"FROM/1,2,3"}, .records = 0},
      {.name = "GOHOME to a point",
       .lines = {"GOHOME/1,2,3"}, .records = 1, .letters = L("GXYZ"), .gcodes = G28,
       .errors = 0, .values = {APT_FIELD(X, 1), APT_FIELD(Y, 2), APT_FIELD(Z, 3)}},
      {.name = "GOHOME along Z",
       .lines = {"GOTO/7,8,9", "GOHOME/ZAXIS,5"}, .records = 2, .letters = L("GZ"),
       .gcodes = G28, .values = {APT_FIELD(X, 7), APT_FIELD(Z, 5)}},
      {.name = "GOHOME/ZAXIS without a value",
       .lines = {"GOHOME/ZAXIS"}, .records = 1, .letters = 0, .gcodes = 0, .errors = kErr},
      {.name = "GOHOME with two values",
       .lines = {"GOHOME/1,2"}, .records = 1, .gcodes = 0, .errors = kErr},
      {.name = "GOHOME keeps the values it could read",
       .lines = {"GOHOME/1,A,3"}, .records = 1, .gcodes = 0, .errors = kErr,
       .values = {APT_FIELD(X, 1), APT_FIELD(Y, 0), APT_FIELD(Z, 3)}},
      {.name = "GOHOME alone", .lines = {"GOHOME"}, .records = 1, .errors = kErr},
  };
}

// Arcs stated by CIRCLE or MOVARC. The arc is held until the next GOTO gives its end point, so two
// lines make one record, and that GOTO's coordinates become the arc's X Y Z.
std::vector<RecordCase> ArcCases() {
  // CIRCLE/x,y,z,i,j,k,r puts the centre in I J K, so CIRCLE/1,2,3,... gives I 1, J 2, K 3. Its
  // axis picks the plane and direction: plus or minus Z gives G17 with G3 or G2, Y gives G18 and X
  // gives G19. An oblique axis reuses the previous arc's plane and direction. A FEDRAT met while
  // the arc is held joins the arc record. A LOADTL met there yields its own record carrying G3,
  // G17 and I J, with X still 9 from the earlier GOTO. MOVARC sets only G2 or G3, from the AXIS
  // sign, and reads its minor words in any case.
  return {
      {.name = "CIRCLE about +Z, ended by GOTO",
       .lines = {"CIRCLE/0,0,0,0,0,1,5", "GOTO/5,0,0"}, .records = 1,
       .letters = L("GXYZIJ"), .gcodes = G3 | G17,
       .values = {APT_FIELD(I, 0), APT_FIELD(J, 0), APT_FIELD(K, 0), APT_FIELD(X, 5),
                  APT_FIELD(Y, 0), APT_FIELD(Z, 0)},
       .line = 2},
      {.name = "CIRCLE about -Z is clockwise",
       .lines = {"CIRCLE/0,0,0,0,0,-1,5", "GOTO/5,0,0"}, .records = 1, .gcodes = G2 | G17},
      {.name = "CIRCLE about +Y is G18 with K",
       .lines = {"CIRCLE/1,2,3,0,1,0,5", "GOTO/5,0,0"}, .records = 1,
       .letters = L("GXYZIJK"), .gcodes = G3 | G18,
       .values = {APT_FIELD(I, 1), APT_FIELD(J, 2), APT_FIELD(K, 3)}},
      {.name = "CIRCLE about -Y", .lines = {"CIRCLE/0,0,0,0,-1,0,5", "GOTO/5,0,0"},
       .records = 1, .gcodes = G2 | G18},
      {.name = "CIRCLE about +X is G19", .lines = {"CIRCLE/0,0,0,1,0,0,5", "GOTO/0,5,0"},
       .records = 1, .letters = L("GXYZIJK"), .gcodes = G3 | G19},
      {.name = "an oblique axis keeps the last plane and direction",
       .lines = {"CIRCLE/0,0,0,0,0,-1,5", "GOTO/5,0,0", "CIRCLE/0,0,0,0,0.6,0.8,5",
                 "GOTO/0,5,0"},
       .records = 2, .gcodes = G2 | G17},
      {.name = "a feed between the arc and its end point",
       .lines = {"CIRCLE/0,0,0,0,0,1,5", "FEDRAT/10", "GOTO/5,0,0"}, .records = 1,
       .letters = L("GXYZIJF"), .values = {APT_FIELD(Feed, 10)}},
      {.name = "the GOTO after an arc is G1 again",
       .lines = {"CIRCLE/0,0,0,0,0,1,5", "GOTO/5,0,0", "GOTO/6,0,0"}, .records = 2,
       .letters = L("GXYZ"), .gcodes = G1},
      {.name = "a completing statement inside an arc carries the arc's bits",
       .lines = {"GOTO/9,9,9", "CIRCLE/0,0,0,0,0,1,5", "LOADTL/2", "GOTO/5,0,0"},
       .records = 3, .at = 1, .letters = L("GXYZIJMT"), .gcodes = G3 | G17,
       .values = {APT_FIELD(X, 9), APT_FIELD(Tool, 2)}},
      {.name = "MOVARC about -Z is G2 without a plane",
       .lines = {"MOVARC/CENTER,0,0,0,AXIS,0,0,-1,RADIUS,5", "GOTO/5,0,0"}, .records = 1,
       .letters = L("GXYZIJ"), .gcodes = G2},
      {.name = "MOVARC words in any case, other axis is G3",
       .lines = {"movarc/center,1,2,0,axis,0,1,0", "GOTO/5,0,0"}, .records = 1, .gcodes = G3,
       .values = {APT_FIELD(I, 1), APT_FIELD(J, 2)}},
      {.name = "MOVARC without CENTER is passed over",
       .lines = {"MOVARC/RADIUS,0,0,0,AXIS,0,0,-1", "GOTO/5,0,0"}, .records = 1,
       .gcodes = G1},
  };
}

// TLON,GOFWD arcs along a circle to where it meets a line. Each case starts from GOTO/10,0,0 on
// the radius-10 circle about the origin and yields that GOTO plus one arc record.
std::vector<RecordCase> TlonCases() {
  // The line along Y meets the circle at (0,10) and (0,-10). Travel +Y from (10,0) gives G3 ending
  // at (0,10), while travel -Y gives G2 the long way round. 2,INTOF picks the second intersection,
  // here (0,-10) on the line Y=-10. Without INDIRV the shorter way is taken: (10,0) to (0,-10) is
  // clockwise, and Z follows the line end's 2. Fewer than 7 items, or a form such as GOLFT with
  // PAST, gives no record.
  return {
      {.name = "TLON on the line, travel +Y at (10,0) turns counter-clockwise",
       .lines = {"GOTO/10,0,0", "INDIRV/0,1,0",
                 "TLON,GOFWD/(CIRCLE/0,0,0,10),ON,(LINE/0,0,0,0,10,0)"},
       .records = 2, .letters = L("GXYZIJK"), .gcodes = G3,
       .values = {APT_FIELD(I, 0), APT_FIELD(J, 0), APT_FIELD(X, 0), APT_FIELD(Y, 10)}},
      {.name = "TLON on the line, travel -Y turns clockwise the long way",
       .lines = {"GOTO/10,0,0", "INDIRV/0,-1,0",
                 "TLON,GOFWD/(CIRCLE/0,0,0,10),ON,(LINE/0,0,0,0,10,0)"},
       .records = 2, .gcodes = G2},
      {.name = "TLON at the second intersection",
       .lines = {"GOTO/10,0,0", "INDIRV/0,-1,0",
                 "TLON,GOFWD/(CIRCLE/0,0,0,10),ON,2,INTOF,(LINE/-10,-10,0,0,-10,0)"},
       .records = 2, .letters = L("GXYZIJK"), .gcodes = G2,
       .values = {APT_FIELD(X, 0), APT_FIELD(Y, -10)}},
      {.name = "TLON without INDIRV takes the shorter arc",
       .lines = {"GOTO/10,0,0", "tlon,gofwd/(circle/0,0,0,10),on,(line/0,0,0,0,-10,2)"},
       .records = 2, .gcodes = G2, .values = {APT_FIELD(Z, 2)}},
      {.name = "TLON with fewer than 7 items is passed over",
       .lines = {"TLON,GOFWD/A,B"}, .records = 0},
      {.name = "TLON of another form is passed over",
       .lines = {"TLON,GOLFT/(LINE/0,0,0,1,1,0),PAST,(LINE/1,0,0,1,1,0)"}, .records = 0},
  };
}

TEST(AptMotion, LinearMovesAndHome) {
  for (const RecordCase& c : LinearCases()) CheckCase(c);
}

TEST(AptMotion, CircleAndMovarc) {
  for (const RecordCase& c : ArcCases()) CheckCase(c);
}

TEST(AptMotion, TlonArcs) {
  for (const RecordCase& c : TlonCases()) CheckCase(c);
}

}  // namespace
}  // namespace corvelle::apt_test
