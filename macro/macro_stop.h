#pragma once

#include <string>

// Raised inside a statement that must stop the run with an error line (a
// variable reference outside the stores). ExecuteLine emits the line and
// stops the run as a stopping statement does.
struct TMacroStop {
    std::string line;
};
