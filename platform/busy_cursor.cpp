/*
 * Pushes Qt's wait cursor onto the application's override-cursor stack on construction and pops it
 * on destruction, so nested guards unwind in order.
 */
#include "platform/busy_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace corvelle::platform {

BusyCursor::BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
BusyCursor::~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }

}  // namespace corvelle::platform
