/*
 * Keeps three process-wide integers: the current checkpoint code, the code before it and a free
 * value. Internal-error text gets them appended once a nonzero code is current.
 */
#include "appcore/checkpoint.h"

namespace corvelle {
namespace {

int32_t g_code = 0;
int32_t g_previous = 0;
int32_t g_value = 0;

}  // namespace

void SetCheckpoint(int32_t code) {
  g_previous = g_code;
  g_code = code;
}

void SetCheckpointValue(int32_t value) { g_value = value; }

int32_t CheckpointCode() { return g_code; }
int32_t PrevCheckpointCode() { return g_previous; }
int32_t CheckpointValue() { return g_value; }

void ResetCheckpoints() { g_code = g_previous = g_value = 0; }

QString InternalErrorText(const QString& message) {
  QString text = message + "\n\nInternal error ";
  // Zero means nothing recorded, so both ResetCheckpoints and SetCheckpoint(0) drop the trace from
  // the text.
  if (g_code != 0) {
    text += QStringLiteral("\nC=%1 P=%2 s=%3").arg(g_code).arg(g_previous).arg(g_value);
  }
  return text;
}

}  // namespace corvelle
