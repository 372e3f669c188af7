/*
 * Holds the engraving font as a fixed table of G-code entries and joins them into one text, which
 * is then searched per character. Text fills font_ on its first call by appending every entry's
 * text followed by kGlyphEnd, and returns that cached string on later calls. BuildStrokeFont
 * always goes through Text, finds the entry's "(c)" header in the joined text and cuts the entry
 * out up to the next form feed. The array bound is kStrokeFontGlyphs, so a table with more entries
 * than that fails to compile, and the table's order becomes the order of the joined text.
 */
#include "calculators/machining/stroke_font.h"

namespace corvelle {

namespace {

// One font entry: a character and the complete G-code that draws it.
struct GlyphEntry {
  // The same character that appears inside the entry's "(c)" header line.
  char character;
  // A string literal, so the table points into static storage and owns nothing. Each text opens
  // with its header and "G0 X0 Y0". For 'B', the X moves .3125, -.3125, .3125 and -.3125 plus the
  // final .7708 add up to .7708, and the Y moves 1.0, -.5 and -.5 add up to 0, so the tool ends
  // one advance to the right, on the baseline. The period's moves of X-.125 and then X.125 add up
  // to 0.
  const char* text;
};

// Letters are one unit high and advance 0.7708 (M and W 0.9583); digits and
// the signs are lower and advance 0.7083; the period is set into the space
// the character before it leaves and does not advance.
constexpr GlyphEntry kGlyphs[kStrokeFontGlyphs] = {
    // A
    {'A',
     "(A)\r\n"
     "G0 X0 Y0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 X.375 Y1.0 F2.0\r\n"
     "G1 X.375 Y-1.0\r\n"
     "G0 Z1.0\r\n"
     "G0 X-.1875 Y.5\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 X-.375 F2.0\r\n"
     "G0 Z1.0\r\n"
     "G0 X.7708 Y-.5\r\n"},
    // B
    {'B',
     "(B)\r\n"
     "G0 X0 Y0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 Y1.0 F2.0\r\n"
     "G1 X.3125\r\n"
     "G2 X0 Y-.5 I0 J-.25\r\n"
     "G1 X-.3125\r\n"
     "G1 X.3125\r\n"
     "G2 X0 Y-.5 I0 J-.25\r\n"
     "G1 X-.3125\r\n"
     "G0 Z1.0\r\n"
     "G0 X.7708 Y0\r\n"},
    // C
    {'C',
     "(C)\r\n"
     "G0 X0 Y0\r\n"
     "G0 X.5625 Y1.0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 X-.3125 F2.0\r\n"
     "G3 X-.25 Y-.25 I0 J-.25\r\n"
     "G1 Y-.5\r\n"
     "G3 X.25 Y-.25 I.25 J0\r\n"
     "G1 X.3125\r\n"
     "G0 Z1.0\r\n"
     "G0 X.2083 Y0\r\n"},
    // D
    {'D',
     "(D)\r\n"
     "G0 X0 Y0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 Y1.0 F2.0\r\n"
     "G1 X.3125\r\n"
     "G2 X.25 Y-.25 I0 J-.25\r\n"
     "G1 Y-.5\r\n"
     "G2 X-.25 Y-.25 I-.25 J0\r\n"
     "G1 X-.3125\r\n"
     "G0 Z1.0\r\n"
     "G0 X.7708 Y0\r\n"},
    // E
    {'E',
     "(E)\r\n"
     "G0 X0 Y0\r\n"
     "G0 X.5625 Y1.0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 X-.5625 F2.0\r\n"
     "G1 Y-1.0\r\n"
     "G1 X.5625\r\n"
     "G0 Z1.0\r\n"
     "G0 X-.5625 Y.5\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 X.375 F2.0\r\n"
     "G0 Z1.0\r\n"
     "G0 X.3958 Y-.5\r\n"},
    // F
    {'F',
     "(F)\r\n"
     "G0 X0 Y0\r\n"
     "G0 X.5625 Y1.0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 X-.5625 F2.0\r\n"
     "G1 Y-1.0\r\n"
     "G0 Z1.0\r\n"
     "G0 X0 Y.5\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 X.375 F2.0\r\n"
     "G0 Z1.0\r\n"
     "G0 X.3958 Y-.5\r\n"},
    // G
    {'G',
     "(G)\r\n"
     "G0 X0 Y0\r\n"
     "G0 X.5625 Y1.0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 X-.3125 F2.0\r\n"
     "G3 X-.25 Y-.25 I0 J-.25\r\n"
     "G1 Y-.5\r\n"
     "G3 X.25 Y-.25 I.25 J0\r\n"
     "G1 X.3125\r\n"
     "G1 Y.5\r\n"
     "G1 X-.25\r\n"
     "G0 Z1.0\r\n"
     "G0 X.4583 Y-.5\r\n"},
    // H
    {'H',
     "(H)\r\n"
     "G0 X0 Y0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 Y1.0 F2.0\r\n"
     "G0 Z1.0\r\n"
     "G0 X.5625 Y0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 Y-1.0 F2.0\r\n"
     "G0 Z1.0\r\n"
     "G0 X-.5625 Y.5\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 X.5625 F2.0\r\n"
     "G0 Z1.0\r\n"
     "G0 X.2083 Y-.5\r\n"},
    // I
    {'I',
     "(I)\r\n"
     "G0 X0 Y0\r\n"
     "G0 X0 Y1.0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 X.5 F2.0\r\n"
     "G0 Z1.0\r\n"
     "G0 X-.25 Y0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 Y-1.0 F2.0\r\n"
     "G0 Z1.0\r\n"
     "G0 X-.25 Y0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 X.5 F2.0\r\n"
     "G0 Z1.0\r\n"
     "G0 X.2708 Y0\r\n"},
    // J
    {'J',
     "(J)\r\n"
     "G0 X0 Y0\r\n"
     "G0 X.5625 Y1.0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 Y-.75 F2.0\r\n"
     "G2 X-.5 Y0 I-.25 J0\r\n"
     "G0 Z1.0\r\n"
     "G0 X.7083 Y-.25\r\n"},
    // K
    {'K',
     "(K)\r\n"
     "G0 X0 Y0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 Y1.0 F2.0\r\n"
     "G0 Z1.0\r\n"
     "G0 X.5625 Y0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 X-.5625 Y-.5625 F2.0\r\n"
     "G0 Z1.0\r\n"
     "G0 X.1875 Y.1875\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 X.375 Y-.625 F2.0\r\n"
     "G0 Z1.0\r\n"
     "G0 X.2083 Y0\r\n"},
    // L
    {'L',
     "(L)\r\n"
     "G0 X0 Y0\r\n"
     "G0 X0 Y1.0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 Y-1.0 F2.0\r\n"
     "G1 X.5625\r\n"
     "G0 Z1.0\r\n"
     "G0 X.2083 Y0\r\n"},
    // M
    {'M',
     "(M)\r\n"
     "G0 X0 Y0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 Y1.0 F2.0\r\n"
     "G1 X.375 Y-.5\r\n"
     "G1 X.375 Y.5\r\n"
     "G1 Y-1.0\r\n"
     "G0 Z1.0\r\n"
     "G0 X.2083 Y0\r\n"},
    // N
    {'N',
     "(N)\r\n"
     "G0 X0 Y0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 Y1.0 F2.0\r\n"
     "G1 X.5625 Y-1.0\r\n"
     "G1 Y1.0\r\n"
     "G0 Z1.0\r\n"
     "G0 X.2083 Y-1.0\r\n"},
    // O
    {'O',
     "(O)\r\n"
     "G0 X0 Y0\r\n"
     "G0 X0 Y.25\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 Y.5 F2.0\r\n"
     "G2 X.5 Y0 I.25 J0\r\n"
     "G1 Y-.5\r\n"
     "G2 X-.5 Y0 I-.25 J0\r\n"
     "G0 Z1.0\r\n"
     "G0 X.7708 Y-.25\r\n"},
    // P
    {'P',
     "(P)\r\n"
     "G0 X0 Y0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 Y1.0 F2.0\r\n"
     "G1 X.3125\r\n"
     "G2 X0 Y-.5 I0 J-.25\r\n"
     "G1 X-.3125\r\n"
     "G0 Z1.0\r\n"
     "G0 X.7708 Y-.5\r\n"},
    // Q
    {'Q',
     "(Q)\r\n"
     "G0 X0 Y0\r\n"
     "G0 X0 Y.25\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 Y.5 F2.0\r\n"
     "G2 X.5 Y0 I.25 J0\r\n"
     "G1 Y-.5\r\n"
     "G2 X-.5 Y0 I-.25 J0\r\n"
     "G0 Z1.0\r\n"
     "G0 X.3125 Y-.0625\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 X.25 Y-.25 F2.0\r\n"
     "G0 Z1.0\r\n"
     "G0 X.2083 Y.0625\r\n"},
    // R
    {'R',
     "(R)\r\n"
     "G0 X0 Y0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 Y1.0 F2.0\r\n"
     "G1 X.3125\r\n"
     "G2 X0 Y-.5 I0 J-.25\r\n"
     "G1 X-.3125\r\n"
     "G0 Z1.0\r\n"
     "G0 X.3125 Y0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 X.25 Y-.5 F2.0\r\n"
     "G0 Z1.0\r\n"
     "G0 X.2083 Y0\r\n"},
    // S
    {'S',
     "(S)\r\n"
     "G0 X0 Y0\r\n"
     "G0 X.5625 Y1.0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 X-.3125 F2.0\r\n"
     "G3 X0 Y-.5 I0 J-.25\r\n"
     "G1 X.0625\r\n"
     "G2 X0 Y-.5 I0 J-.25\r\n"
     "G1 X-.3125\r\n"
     "G0 Z1.0\r\n"
     "G0 X.7708 Y0\r\n"},
    // T
    {'T',
     "(T)\r\n"
     "G0 X0 Y0\r\n"
     "G0 X0 Y1.0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 X.5 F2.0\r\n"
     "G0 Z1.0\r\n"
     "G0 X-.25 Y0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 Y-1.0 F2.0\r\n"
     "G0 Z1.0\r\n"
     "G0 X.5208 Y0\r\n"},
    // U
    {'U',
     "(U)\r\n"
     "G0 X0 Y0\r\n"
     "G0 X0 Y1.0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 Y-.75 F2.0\r\n"
     "G3 X.5 Y0 I.25 J0\r\n"
     "G1 Y.75\r\n"
     "G0 Z1.0\r\n"
     "G0 X.2708 Y-1.0\r\n"},
    // V
    {'V',
     "(V)\r\n"
     "G0 X0 Y0\r\n"
     "G0 X0 Y1.0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 X.25 Y-1.0 F2.0\r\n"
     "G1 X.25 Y1.0\r\n"
     "G0 Z1.0\r\n"
     "G0 X.2708 Y-1.0\r\n"},
    // W
    {'W',
     "(W)\r\n"
     "G0 X0 Y0\r\n"
     "G0 X0 Y1.0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 X.1875 Y-1.0 F2.0\r\n"
     "G1 X.1875 Y.5\r\n"
     "G1 X.1875 Y-.5\r\n"
     "G1 X.1875 Y1.0\r\n"
     "G0 Z1.0\r\n"
     "G0 X.2083 Y-1.0\r\n"},
    // X
    {'X',
     "(X)\r\n"
     "G0 X0 Y0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 X.5625 Y1.0 F2.0\r\n"
     "G0 Z1.0\r\n"
     "G0 X-.5625 Y0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 X.5625 Y-1.0 F2.0\r\n"
     "G0 Z1.0\r\n"
     "G0 X.2083 Y0\r\n"},
    // Y
    {'Y',
     "(Y)\r\n"
     "G0 X0 Y0\r\n"
     "G0 X0 Y1.0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 X.25 Y-.5 F2.0\r\n"
     "G1 X.25 Y.5\r\n"
     "G0 Z1.0\r\n"
     "G0 X-.25 Y-.5\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 Y-.5 F2.0\r\n"
     "G0 Z1.0\r\n"
     "G0 X.5208 Y0\r\n"},
    // Z
    {'Z',
     "(Z)\r\n"
     "G0 X0 Y0\r\n"
     "G0 X0 Y1.0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 X.5625 F2.0\r\n"
     "G1 X-.5625 Y-1.0\r\n"
     "G1 X.5625\r\n"
     "G0 Z1.0\r\n"
     "G0 X.2083 Y0\r\n"},
    // the blank
    {' ',
     "( )\r\n"
     "G0 X0 Y0\r\n"
     "G0 X.7708 Y0\r\n"},
    // 0
    {'0',
     "(0)\r\n"
     "G0 X0 Y0\r\n"
     "G0 X0 Y.25\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 Y.25 F2.0\r\n"
     "G2 X.5 Y0 I.25 J0\r\n"
     "G1 Y-.25\r\n"
     "G2 X-.5 Y0 I-.25 J0\r\n"
     "G0 Z1.0\r\n"
     "G0 X.7083 Y-.25\r\n"},
    // 1
    {'1',
     "(1)\r\n"
     "G0 X0 Y0\r\n"
     "G0 X.125 Y.625\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 X.125 Y.125 F2.0\r\n"
     "G1 Y-.75\r\n"
     "G0 Z1.0\r\n"
     "G0 X-.125 Y0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 X.25 F2.0\r\n"
     "G0 Z1.0\r\n"
     "G0 X.3333 Y0\r\n"},
    // 2
    {'2',
     "(2)\r\n"
     "G0 X0 Y0\r\n"
     "G0 X0 Y.5\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G2 X.5 Y0 I.25 J0 F2.0\r\n"
     "G1 X-.5 Y-.5\r\n"
     "G1 X.5\r\n"
     "G0 Z1.0\r\n"
     "G0 X.2083 Y0\r\n"},
    // 3
    {'3',
     "(3)\r\n"
     "G0 X0 Y0\r\n"
     "G0 X0 Y.75\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 X.5 F2.0\r\n"
     "G1 X-.25 Y-.25\r\n"
     "G2 X-.25 Y-.25 I0 J-.25\r\n"
     "G0 Z1.0\r\n"
     "G0 X.7083 Y-.25\r\n"},
    // 4
    {'4',
     "(4)\r\n"
     "G0 X0 Y0\r\n"
     "G0 X.375 Y0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 Y.75 F2.0\r\n"
     "G1 X-.375 Y-.5\r\n"
     "G1 X.5\r\n"
     "G0 Z1.0\r\n"
     "G0 X.2083 Y-.25\r\n"},
    // 5
    {'5',
     "(5)\r\n"
     "G0 X0 Y0\r\n"
     "G0 X.5 Y.75\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 X-.5 F2.0\r\n"
     "G1 Y-.25\r\n"
     "G1 X.25\r\n"
     "G2 X-.25 Y-.25 I0 J-.25\r\n"
     "G0 Z1.0\r\n"
     "G0 X.7083 Y-.25\r\n"},
    // 6
    {'6',
     "(6)\r\n"
     "G0 X0 Y0\r\n"
     "G0 X.5 Y.75\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 X-.25 F2.0\r\n"
     "G3 X-.25 Y-.25 I0 J-.25\r\n"
     "G1 Y-.25\r\n"
     "G3 X.5 Y0 I.25 J0\r\n"
     "G3 X-.5 Y0 I-.25 J0\r\n"
     "G0 Z1.0\r\n"
     "G0 X.7083 Y-.25\r\n"},
    // 7
    {'7',
     "(7)\r\n"
     "G0 X0 Y0\r\n"
     "G0 X0 Y.75\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 X.5 F2.0\r\n"
     "G1 X-.375 Y-.75\r\n"
     "G0 Z1.0\r\n"
     "G0 X.5833 Y0\r\n"},
    // 8
    {'8',
     "(8)\r\n"
     "G0 X0 Y0\r\n"
     "G0 X.25 Y.375\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G2 X0 Y-.375 I0 J-.1875 F2.0\r\n"
     "G2 X0 Y.375 I0 J.1875\r\n"
     "G3 X0 Y.375 I0 J.1875\r\n"
     "G3 X0 Y-.375 I0 J-.1875\r\n"
     "G0 Z1.0\r\n"
     "G0 X.4583 Y-.375\r\n"},
    // 9
    {'9',
     "(9)\r\n"
     "G0 X0 Y0\r\n"
     "G0 X.5 Y.5\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G3 X-.5 Y0 I-.25 J0 F2.0\r\n"
     "G3 X.5 Y0 I.25 J0\r\n"
     "G1 Y-.5\r\n"
     "G0 Z1.0\r\n"
     "G0 X.2083 Y0\r\n"},
    // .
    {'.',
     "(.)\r\n"
     "G0 X0 Y0\r\n"
     "G0 X-.125 Y0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G0 Z1.0\r\n"
     "G0 X.125 Y0\r\n"},
    // /
    {'/',
     "(/)\r\n"
     "G0 X0 Y0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 X.5 Y1.0 F2.0\r\n"
     "G0 Z1.0\r\n"
     "G0 X.2083 Y-1.0\r\n"},
    // #
    {'#',
     "(#)\r\n"
     "G0 X0 Y0\r\n"
     "G0 X.125 Y0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 Y.75 F2.0\r\n"
     "G0 Z1.0\r\n"
     "G0 X.25 Y0\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 Y-.75 F2.0\r\n"
     "G0 Z1.0\r\n"
     "G0 X.125 Y.25\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 X-.5 F2.0\r\n"
     "G0 Z1.0\r\n"
     "G0 X0 Y.25\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 X.5 F2.0\r\n"
     "G0 Z1.0\r\n"
     "G0 X.2083 Y-.5\r\n"},
    // -
    {'-',
     "(-)\r\n"
     "G0 X0 Y0\r\n"
     "G0 X.0625 Y.375\r\n"
     "G1 Z-1.0 F1.0\r\n"
     "G1 X.375 F2.0\r\n"
     "G0 Z1.0\r\n"
     "G0 X.2708 Y-.375\r\n"},
};

}  // namespace

// The joined text is built only while font_ is empty. After the first call it never is empty
// again, because every entry has text, so the work happens once per StrokeFont object. The
// returned reference lives as long as the object.
const std::string& StrokeFont::Text() {
  if (font_.empty()) {
    // Iterating the table in order gives the font order, which is the same order as
    // kStrokeFontCharacters.
    for (const GlyphEntry& glyph : kGlyphs) {
      font_ += glyph.text;
      // The form feed follows every entry, the last one included. This means a search that starts
      // at any entry's header always finds a form feed that ends that same entry.
      font_ += kGlyphEnd;
    }
  }
  return font_;
}

// Finds the entry by searching the text rather than by index. For 'B' it finds "(B)" at the start
// of the second entry and returns everything up to that entry's form feed. The result begins
// "(B)\r\n" and ends with the CR LF of "G0 X.7708 Y0".
std::string StrokeFont::BuildStrokeFont(char c) {
  // Builds the joined text if this is the first use.
  const std::string& font = Text();
  // The parentheses are part of the search, so a character that also occurs inside coordinates,
  // such as '.' in "X.375", is found only at its own header. The array has no terminating null.
  const char header[] = {'(', c, ')'};
  // Passing sizeof header (3) as the length makes find match exactly '(', c and ')', even when c
  // is '\0'.
  const std::size_t start = font.find(header, 0, sizeof header);
  // Returns an empty string for a character with no entry, for example a lower-case letter.
  if (start == std::string::npos) return std::string();
  // Searching from the header reaches this entry's own form feed, so end - start is the entry's
  // length without the separator.
  const std::size_t end = font.find(kGlyphEnd, start);
  return font.substr(start, end - start);
}

}  // namespace corvelle
