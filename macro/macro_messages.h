/*
 * Holds the messages of a macro run, each a constant pairing its number in the language file with
 * a built-in English text, so one value is handed to Text wherever a message is written. Numbers
 * 200 to 221 are used except 209; the plain strings at the end have no number.
 */
#pragma once

// Texts of the macro run: number in the language file and built-in English.
struct TMacroMessage {
  int number;
  // Blanks at either end are part of the text, since messages are joined from pieces.
  const char* text;
};

namespace macro_messages {
inline constexpr TMacroMessage kEmptyFile{200, "Empty file"};
inline constexpr TMacroMessage kInterrupted{201, "Interrupted"};
inline constexpr TMacroMessage kIfExpression{202, "IF: Expression "};
inline constexpr TMacroMessage kEvaluatedAs{203, "evaluated as "};
inline constexpr TMacroMessage kIfWithoutExpression{
    204, "ERROR: IF statement (Expression must follow IF)"};
// StopWithLabelError writes this, then the line index, one of kGotoNoLabel, kWhileNoLabel or
// kDoNoEnd, and the label number, closing with the ')' that the second text opens.
inline constexpr TMacroMessage kErrorLine{205, "ERROR: Line "};
inline constexpr TMacroMessage kGotoNoLabel{206, " GOTO specifes nonexistant label ("};
inline constexpr TMacroMessage kGotoWithoutLabel{
    207, "ERROR: GOTO must have a label (N-word) following"};
inline constexpr TMacroMessage kWhileEvaluated{208, "WHILE expression evaluated to "};
inline constexpr TMacroMessage kWhileNoLabel{210, " WHILE/DO specifes nonexistant label ("};
inline constexpr TMacroMessage kDoNoEnd{211, " DO specifes nonexistant END ("};
inline constexpr TMacroMessage kDoWithoutLabel{212,
                                               "ERROR: DO must have a label (N-word) following"};
inline constexpr TMacroMessage kErrorPrefix{213, "Error: "};
inline constexpr TMacroMessage kNumVarInvalid{214, "Error: Numeric variable number is invalid"};
inline constexpr TMacroMessage kNoTarget{215, " has no variable to left of = sign"};
inline constexpr TMacroMessage kAlphaVarInvalid{216,
                                                "Error: Alphanumeric variable number is invalid"};
inline constexpr TMacroMessage kAlphaVar{217, "Alpha var "};
inline constexpr TMacroMessage kAssignedValue{218, " assigned value of "};
inline constexpr TMacroMessage kAlphaDataMissing{
    219, "Error: Alpha data must follow the equal sign. Check and assure quotes are present."};
inline constexpr TMacroMessage kVar{220, "Var "};
inline constexpr TMacroMessage kProcessing{221, "Processing "};

// Without a number: always English.
inline constexpr const char* kWhileWithoutExpression =
    "ERROR: WHILE statement (Expression must follow WHILE)";
// Written when a variable in an NC block is out of range; it has the same words as kNumVarInvalid.
inline constexpr const char* kBlockNumVarInvalid = "Error: Numeric variable number is invalid";
inline constexpr const char* kInvalidNumericParameter =
    "Warning: Invalid numeric variable in PARMS section of macro";
inline constexpr const char* kInvalidAlphaParameter =
    "Warning: Invalid alphabetic variable in PARMS section of macro";
}  // namespace macro_messages
