/*
 * Keeps one program-wide choice of what becomes of an exception that escapes an event or guarded
 * code. CorvelleApplication::notify and RunGuarded catch it, CurrentExceptionMessage turns it into
 * text, and HandleApplicationException shows it in the internal-error box unless IgnoreException
 * is installed.
 */
#include "appcore/exception_handler.h"

#include <exception>

#include "appcore/checkpoint.h"
#include "platform/message_service.h"

namespace corvelle {
namespace {

ExceptionHandler g_handler = ExceptionHandler::ShowInternalError;

}  // namespace

void SetApplicationExceptionHandler(ExceptionHandler handler) { g_handler = handler; }
ExceptionHandler ApplicationExceptionHandler() { return g_handler; }

void ShowInternalError(const QString& message) {
  platform::ShowMessage(QString(), InternalErrorText(message), platform::MessageIcon::Error,
                        platform::kOk, platform::kOk);
}

void HandleApplicationException(const QString& message) {
  // Under IgnoreException nothing is shown and the message is dropped.
  if (g_handler == ExceptionHandler::ShowInternalError) ShowInternalError(message);
}

QString CurrentExceptionMessage() {
  try {
    // Rethrows the exception being handled so that its type can be matched; called with none
    // active, this ends the program through std::terminate.
    throw;
  } catch (const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
  } catch (const QString& s) {
    return s;
  } catch (const char* s) {
    return QString::fromLocal8Bit(s);
  } catch (...) {
    return QStringLiteral("Unknown exception");
  }
}

bool CorvelleApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    HandleApplicationException(CurrentExceptionMessage());
    return false;
  }
}

}  // namespace corvelle
