/*
 * Returns $TMPDIR unchecked, or /tmp when it is unset or empty.
 */
#include "platform/temporary_folder.h"

#include <QtGlobal>

namespace corvelle::platform {

QString TemporaryFolder() {
  const QString named = qEnvironmentVariable("TMPDIR");
  return named.isEmpty() ? QStringLiteral("/tmp") : named;
}

}  // namespace corvelle::platform
