#pragma once

#include <QString>
#include <cstdint>

namespace corvelle {

// The checkpoint trace: routines record a fixed code as they run, so that the
// internal-error box tells where a failure happened. The trace lives for the
// whole program and is always on; everything runs on the GUI thread.
void SetCheckpoint(int32_t code);  // previous = current, current = code
void SetCheckpointValue(int32_t value);

int32_t CheckpointCode();
int32_t PrevCheckpointCode();
int32_t CheckpointValue();
void ResetCheckpoints();  // all three back to 0 (a new main window, tests)

// message + "\n\nInternal error " + "\nC=<code> P=<previous> s=<value>", the
// last part only once a checkpoint has been recorded.
QString InternalErrorText(const QString& message);

}  // namespace corvelle
