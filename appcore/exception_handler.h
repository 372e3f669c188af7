#pragma once

#include <QApplication>
#include <QString>

namespace corvelle {

// What happens to an exception that reaches the application (an event handler
// that throws, or main): ShowInternalError shows the message with the
// checkpoint codes and the program goes on; IgnoreException swallows it (used
// while start-up replaces the main window's texts).
enum class ExceptionHandler { ShowInternalError, IgnoreException };

void SetApplicationExceptionHandler(ExceptionHandler handler);
ExceptionHandler ApplicationExceptionHandler();

// Routes one exception message through the installed handler.
void HandleApplicationException(const QString& message);

// The internal-error box: InternalErrorText(message), empty caption, error icon,
// OK button, through the message service.
void ShowInternalError(const QString& message);

// Runs `body`; an exception escaping it goes to the application's handler.
// Returns false when one did.
template <typename F>
bool RunGuarded(F&& body);

// The application object of the program: every event is delivered under the
// application-wide handler, so an exception in any handler ends in the
// internal-error box instead of ending the program.
class CorvelleApplication : public QApplication {
 public:
  CorvelleApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;
};

// The message text of the exception being handled (inside a catch block).
QString CurrentExceptionMessage();

template <typename F>
bool RunGuarded(F&& body) {
  try {
    body();
    return true;
  } catch (...) {
    HandleApplicationException(CurrentExceptionMessage());
    return false;
  }
}

}  // namespace corvelle
