#pragma once

#include <QString>

class QWidget;

namespace corvelle::platform {

enum class MessageIcon { None, Information, Warning, Error, Question };

// Buttons of a message box; a set of them is an OR of the values.
enum MessageButton : int {
  kNoButton = 0,
  kOk = 0x1,
  kCancel = 0x2,
  kYes = 0x4,
  kNo = 0x8,
  kAbort = 0x10,
  kRetry = 0x20,
  kIgnore = 0x40,
  kNoToAll = 0x80,  // "No to All": one of several questions asked in a row
};

struct MessageRequest {
  QString caption;
  QString text;
  MessageIcon icon = MessageIcon::None;
  int buttons = kOk;                  // OR of MessageButton
  MessageButton defaultButton = kOk;  // kNoButton: the first button of the set
  // The window that asks: the box stands over it and is owned by it. Null:
  // the window the user works in (never a progress, which goes while the
  // box stands).
  QWidget* owner = nullptr;
};

// Every message box of the program goes through one MessageService, so that
// tests can read what was shown and script the answers.
class MessageService {
 public:
  virtual ~MessageService() = default;
  // Shows the message and returns the button the user chose.
  virtual MessageButton Show(const MessageRequest& request) = 0;
};

// The service in use. Until SetMessageService is called it is the QMessageBox
// service, or, when the environment variable CORVELLE_MESSAGES is "stderr", the
// headless service: it prints each message to stderr and answers with the
// default button without waiting (for unattended runs and process-level tests).
MessageService& Messages();
// Installs a service (not owned); nullptr restores the default. Returns the
// service installed before (nullptr: the default), for putting it back.
MessageService* SetMessageService(MessageService* service);

// The button a box answers with when the user just confirms it: the
// request's default when it is one of its buttons, else its first button.
MessageButton DefaultAnswer(const MessageRequest& request);

// Shorthand for Messages().Show(...).
MessageButton ShowMessage(const QString& caption, const QString& text, MessageIcon icon,
                          int buttons = kOk, MessageButton defaultButton = kOk,
                          QWidget* owner = nullptr);

// Windows that come and go while work runs (a progress) carry this
// property: a box asked for meanwhile stands over the window they are for.
inline constexpr char kPassingWindowProperty[] = "corvellePassingWindow";

// Modal QMessageBox over the window that asks (see MessageRequest::owner).
class QtMessageService : public MessageService {
 public:
  MessageButton Show(const MessageRequest& request) override;
};

// Prints "[message] <icon> <caption>" and the text to stderr; answers with the
// default button.
class StderrMessageService : public MessageService {
 public:
  MessageButton Show(const MessageRequest& request) override;
};

const char* MessageIconName(MessageIcon icon);

}  // namespace corvelle::platform
