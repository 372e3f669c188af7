#pragma once

#include <stdexcept>
#include <string>

// Every error the expression parser raises: syntax errors, bad names,
// unknown variables and arithmetic faults met while evaluating.
class EbcParserError : public std::runtime_error {
 public:
  explicit EbcParserError(const std::string& message) : std::runtime_error(message) {}
};

// An arithmetic fault raised by a function or operator while a value is
// computed. It names only the fault ("Division by zero"); the parser catches
// it and raises an EbcParserError that also names the expression.
class EbcArithmeticFault : public EbcParserError {
 public:
  explicit EbcArithmeticFault(const std::string& fault) : EbcParserError(fault) {}
};
