#pragma once
// LinuxCNC's interpreter rs274 reading a program as a whole process: the
// peer every whole-program figure is set beside.
#include <string>

#include "fresh_process_run.h"

namespace corvelle::bench {

// Runs `rs274 -g` over `file` with a tool table of tools 1 to 99 (so that
// the program's tool changes pass) and its canon calls written to
// /dev/null. Ran is false, with the reason, where rs274 is not installed or
// stopped on an error.
ProcessTimes RunRs274Process(const std::string& file);

}  // namespace corvelle::bench
