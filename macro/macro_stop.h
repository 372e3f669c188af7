#pragma once

#include <string>

#include "macro/macro_engine.h"

// Raised inside a statement that must stop the run with an error line (a
// variable reference outside the stores). ExecuteLine emits the line and
// stops the run as a stopping statement does; a host that calls one of the
// engine's operations directly sees an EMacroRunError with that line.
class TMacroStop : public EMacroRunError {
 public:
  explicit TMacroStop(const std::string& line) : EMacroRunError(line) {}
};
