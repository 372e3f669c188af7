#pragma once
// The basic calculator's key-sequence machine: four operations carried out
// strictly left to right, six trigonometric functions in degrees, a sign key,
// a choice of 3 to 6 result decimals and an error state. The display text is
// the only record of the number being typed; it uses the user's decimal
// separator. The window forwards its buttons and keys here and shows
// DisplayText(), IsError() (red display, keypad disabled) and FocusButton().
#include <string>

namespace corvelle {

// Operator codes of the operator buttons.
enum CalculatorOperator : int {
  OpEquals = 1,
  OpAdd = 2,
  OpSubtract = 3,
  OpMultiply = 4,
  OpDivide = 5,
};

// Function codes of the function buttons.
enum CalculatorFunction : int {
  FnSin = 6,
  FnCos = 7,
  FnTan = 8,
  FnAsin = 9,
  FnAcos = 10,
  FnAtan = 11,
};

// The button a key press acted as (so the window can move the focus to it
// before the action), or none for a key the calculator ignores.
enum class CalculatorButton {
  None,
  Digit,
  Decimal,
  Operator,
  Clear,
};

// Where the keyboard focus rests after each action.
enum class CalculatorFocus { Equals, Clear };

class GeneralCalculator {
 public:
  static constexpr int kMinDecimals = 3;
  static constexpr int kMaxDecimals = 6;
  static constexpr int kStartDecimals = 4;
  // Degrees to radians and back, to eight digits on purpose: results of the
  // trigonometric keys match the figures users have always seen.
  static constexpr double kDegToRad = 0.017453293;
  static constexpr double kRadToDeg = 57.29577951;

  // Shown instead of a number after a division by zero: a red first operand
  // would read as a result.
  static constexpr const char* kDivisionByZeroText = "Division by zero";

  explicit GeneralCalculator(char decimalSeparator = '.');

  // Window shown: zero on the display, nothing pending, no error, 4 decimals.
  void Show();

  void EnterDigit(char digit);
  void EnterDecimal();
  void ToggleSign();
  void ApplyOperator(int code);
  void ApplyFunction(int code);
  void Clear();
  // The decimals control moved (3..6): the display is shown again at once.
  void SetDecimals(int decimals);
  // A key typed anywhere in the window. Returns the button it acted as; in
  // the error state only "C" and "c" act.
  CalculatorButton PressKey(char key);

  const std::string& DisplayText() const { return display_; }
  bool IsError() const { return error_; }
  int Decimals() const { return decimals_; }
  CalculatorFocus FocusButton() const {
    return error_ ? CalculatorFocus::Clear : CalculatorFocus::Equals;
  }
  char DecimalSeparator() const { return separator_; }

 private:
  enum EntryStates { NothingTyped = 0, Typing = 1, MinusWaits = 2, OperatorLast = 3 };

  // The display's value; a display without a number (a lone "-") reads as 0.
  double ValueOf(const std::string& text) const;
  std::string ZeroText() const;
  void ShowResult(double value);

  char separator_;
  std::string display_;
  int entryState_ = NothingTyped;
  int operandCount_ = 0;
  int pendingOp_ = 0;
  double accumulator_ = 0.0;
  double operand_ = 0.0;
  bool decimalEntered_ = false;
  int decimals_ = kStartDecimals;
  std::string lastEntryText_;
  bool error_ = false;
};

}  // namespace corvelle
