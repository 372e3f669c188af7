#pragma once

#include <string>

// Rewrites a macro expression into the parser's syntax: "[" and "]" become
// parentheses, EQ LT GT LE GE NE become = < > <= >= <>, FUP becomes CEIL and
// FIX FLOOR. The words are replaced in passes: each pass replaces the first
// occurrence of each word, in that order, until a pass replaces nothing.
// Case-sensitive, over the whole text (quoted parts included).
std::string RewriteMacroExpression(std::string text);
