/*
 * Runs the calculator as a state machine on the display text. Digits and the separator build the
 * number in display_, and ApplyOperator parses it back, folding each new operand into accumulator_
 * with the operator pressed before it. entryState_ tells whether a number is being typed, a minus
 * waits for its number or an operator came last; operandCount_ counts operands since the last
 * result. A division by zero or a bad function argument sets error_, after which only Clear acts.
 * Show resets every field, Clear only the display, values and error.
 */
#include "calculators/machining/general_calculator.h"

#include <algorithm>
#include <cmath>

#include "calculators/machining/user_number.h"

namespace corvelle {

namespace {

// Width of every result format ("%5.4f", "%5.7f").
constexpr int kResultWidth = 5;
// Decimals of SIN, COS and TAN results, and of the inverse functions.
constexpr int kTrigDecimals = 7;
constexpr int kInverseTrigDecimals = 4;

}  // namespace

GeneralCalculator::GeneralCalculator(char decimalSeparator) : separator_(decimalSeparator) {
  Show();
}

// For example "0.": the display always carries the separator.
std::string GeneralCalculator::ZeroText() const { return std::string("0") + separator_; }

void GeneralCalculator::Show() {
  display_ = ZeroText();
  accumulator_ = operand_ = 0.0;
  decimalEntered_ = false;
  error_ = false;
  operandCount_ = 0;
  pendingOp_ = 0;
  entryState_ = NothingTyped;
  lastEntryText_.clear();
  decimals_ = kStartDecimals;
}

double GeneralCalculator::ValueOf(const std::string& text) const {
  return UserNumberOr(text, separator_, 0.0);
}

void GeneralCalculator::ShowResult(double value) {
  display_ = ShowFixed(value, kResultWidth, decimals_, separator_);
}

void GeneralCalculator::EnterDigit(char digit) {
  if (error_) return;
  // A fresh number starts as the lone separator, and digits go before it until the decimal key,
  // then after it: 1, 2, decimal, 5 gives "1.", "12.", "12.5".
  if (entryState_ != Typing) {
    display_ = std::string(1, separator_);
    decimalEntered_ = false;
  }
  if (decimalEntered_) {
    display_.push_back(digit);
  } else {
    const std::size_t at = display_.find(separator_);
    display_.insert(at == std::string::npos ? 0 : at, 1, digit);
  }
  // Only the first digit after a waiting minus gets the sign, since the state then turns to
  // Typing.
  if (entryState_ == MinusWaits) display_.insert(0, 1, '-');
  entryState_ = Typing;
}

void GeneralCalculator::EnterDecimal() {
  if (error_) return;
  if (entryState_ == MinusWaits)
    display_ = "-" + ZeroText();
  else if (entryState_ != Typing)
    display_ = ZeroText();
  decimalEntered_ = true;
  entryState_ = Typing;
}

void GeneralCalculator::ToggleSign() {
  if (error_) return;
  if (display_ == "-" || display_.empty()) {
    // A lone minus reads as 0: the sign key shows zero and withdraws the
    // minus that was waiting for its number.
    display_ = ZeroText();
    if (entryState_ == MinusWaits) entryState_ = OperatorLast;
    return;
  }
  if (display_.front() == '-')
    display_.erase(0, 1);
  else
    display_.insert(0, 1, '-');
}

void GeneralCalculator::ApplyOperator(int code) {
  if (error_ || code < OpEquals || code > OpDivide) return;
  lastEntryText_ = display_;
  // Only a number typed since the last operator counts as a new operand.
  if (entryState_ == Typing) ++operandCount_;
  switch (operandCount_) {
    case 0:
      if (code == OpSubtract && entryState_ != MinusWaits) {
        display_.insert(0, 1, '-');
        entryState_ = MinusWaits;
      }
      break;
    case 1:
      accumulator_ = ValueOf(display_);
      // A minus right after an operator becomes the next number's sign instead of an operation;
      // right after = it subtracts from the result.
      if (code == OpSubtract && entryState_ != Typing && pendingOp_ != OpEquals) {
        display_ = "-";
        entryState_ = MinusWaits;
      }
      break;
    default:
      // Left to right: 2 + 3 * shows 5 here, then 4 = shows 20. After =, a newly typed number
      // replaces the result.
      operand_ = ValueOf(lastEntryText_);
      switch (pendingOp_) {
        case OpEquals:
          accumulator_ = operand_;
          break;
        case OpAdd:
          accumulator_ += operand_;
          break;
        case OpSubtract:
          accumulator_ -= operand_;
          break;
        case OpMultiply:
          accumulator_ *= operand_;
          break;
        case OpDivide:
          if (operand_ == 0.0)
            error_ = true;
          else
            accumulator_ /= operand_;
          break;
        default:
          break;
      }
      if (error_)
        display_ = kDivisionByZeroText;
      else
        ShowResult(accumulator_);
      operandCount_ = 1;
      break;
  }
  // While a minus waits, the earlier operator stays pending, so it is applied to the signed
  // number.
  if (entryState_ != MinusWaits) {
    entryState_ = OperatorLast;
    pendingOp_ = code;
  }
}

void GeneralCalculator::ApplyFunction(int code) {
  if (error_) return;
  const double x = ValueOf(display_);
  operand_ = x;
  double result = 0.0;
  int decimals = kInverseTrigDecimals;
  switch (code) {
    case FnSin:
      result = std::sin(x * kDegToRad);
      decimals = kTrigDecimals;
      break;
    case FnCos:
      result = std::cos(x * kDegToRad);
      decimals = kTrigDecimals;
      break;
    case FnTan:
      // Only exactly 90 and 270 are refused; the display keeps the argument and enters the error
      // state.
      if (x == 90.0 || x == 270.0) {
        error_ = true;
        return;
      }
      result = std::tan(x * kDegToRad);
      decimals = kTrigDecimals;
      break;
    case FnAsin:
    case FnAcos:
      if (x < -1.0 || x > 1.0) {
        error_ = true;
        return;
      }
      result = (code == FnAsin ? std::asin(x) : std::acos(x)) * kRadToDeg;
      break;
    case FnAtan:
      result = std::atan(x) * kRadToDeg;
      break;
    default:
      return;
  }
  // Function results use their own decimals, not the decimals setting.
  display_ = ShowFixed(result, kResultWidth, decimals, separator_);
}

void GeneralCalculator::Clear() {
  display_ = ZeroText();
  accumulator_ = operand_ = 0.0;
  decimalEntered_ = false;
  error_ = false;
}

void GeneralCalculator::SetDecimals(int decimals) {
  // Even a number being typed is reformatted: "12.5" at 6 decimals shows "12.500000".
  decimals_ = std::clamp(decimals, kMinDecimals, kMaxDecimals);
  // The words of a division by zero stay until "C".
  if (display_ != kDivisionByZeroText) ShowResult(ValueOf(display_));
}

CalculatorButton GeneralCalculator::PressKey(char key) {
  if (key == 'C' || key == 'c') {
    Clear();
    return CalculatorButton::Clear;
  }
  if (error_) return CalculatorButton::None;
  if (key >= '0' && key <= '9') {
    EnterDigit(key);
    return CalculatorButton::Digit;
  }
  // Only the user's separator acts as the decimal key; any other character not listed below is
  // ignored.
  if (key == separator_) {
    EnterDecimal();
    return CalculatorButton::Decimal;
  }
  int code = 0;
  switch (key) {
    case '=':
      code = OpEquals;
      break;
    case '+':
      code = OpAdd;
      break;
    case '-':
      code = OpSubtract;
      break;
    case '*':
      code = OpMultiply;
      break;
    case '/':
      code = OpDivide;
      break;
    default:
      return CalculatorButton::None;
  }
  ApplyOperator(code);
  return CalculatorButton::Operator;
}

}  // namespace corvelle
