#include "platform/message_service.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <cstdio>

#include "platform/window_stacking.h"

namespace corvelle::platform {
namespace {

MessageService* g_installed = nullptr;

struct ButtonPair {
  MessageButton ours;
  QMessageBox::StandardButton qt;
};
constexpr ButtonPair kButtons[] = {
    {kOk, QMessageBox::Ok},         {kCancel, QMessageBox::Cancel},   {kYes, QMessageBox::Yes},
    {kNo, QMessageBox::No},         {kAbort, QMessageBox::Abort},     {kRetry, QMessageBox::Retry},
    {kIgnore, QMessageBox::Ignore}, {kNoToAll, QMessageBox::NoToAll},
};

// The window a box stands over: the one that asks, else the one the user
// works in, passing over a progress (it is deleted while the box stands).
QWidget* BoxOwner(const MessageRequest& request) {
  QWidget* owner = request.owner ? request.owner->window() : QApplication::activeWindow();
  while (owner && owner->property(kPassingWindowProperty).toBool())
    owner = owner->parentWidget() ? owner->parentWidget()->window() : nullptr;
  return owner;
}

}  // namespace

MessageButton DefaultAnswer(const MessageRequest& request) {
  if (request.defaultButton != kNoButton && (request.buttons & request.defaultButton))
    return request.defaultButton;
  for (int bit = 1; bit <= kNoToAll; bit <<= 1) {
    if (request.buttons & bit) return static_cast<MessageButton>(bit);
  }
  return kOk;
}

const char* MessageIconName(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information:
      return "information";
    case MessageIcon::Warning:
      return "warning";
    case MessageIcon::Error:
      return "error";
    case MessageIcon::Question:
      return "question";
    case MessageIcon::None:
      break;
  }
  return "none";
}

MessageService& Messages() {
  if (g_installed) return *g_installed;
  static QtMessageService qtService;
  static StderrMessageService stderrService;
  if (qEnvironmentVariable("CORVELLE_MESSAGES") == QLatin1String("stderr")) return stderrService;
  return qtService;
}

MessageService* SetMessageService(MessageService* service) {
  MessageService* previous = g_installed;
  g_installed = service;
  return previous;
}

MessageButton ShowMessage(const QString& caption, const QString& text, MessageIcon icon,
                          int buttons, MessageButton defaultButton, QWidget* owner) {
  return Messages().Show(MessageRequest{caption, text, icon, buttons, defaultButton, owner});
}

MessageButton QtMessageService::Show(const MessageRequest& request) {
  // Owned by the window that asks, and above every tool window that stays
  // on top while one is shown: its buttons are never hidden beneath them.
  // Made on the heap and guarded: should its owner go while it stands, the
  // owner takes the box along (an answer of Escape), never a box on this
  // stack.
  QPointer<QMessageBox> guarded = new QMessageBox(BoxOwner(request));
  QMessageBox& box = *guarded;
  KeepAboveToolWindows(&box);
  box.setWindowTitle(request.caption);
  box.setText(request.text);
  switch (request.icon) {
    case MessageIcon::Information:
      box.setIcon(QMessageBox::Information);
      break;
    case MessageIcon::Warning:
      box.setIcon(QMessageBox::Warning);
      break;
    case MessageIcon::Error:
      box.setIcon(QMessageBox::Critical);
      break;
    case MessageIcon::Question:
      box.setIcon(QMessageBox::Question);
      break;
    case MessageIcon::None:
      box.setIcon(QMessageBox::NoIcon);
      break;
  }
  QMessageBox::StandardButtons set;
  for (const auto& pair : kButtons) {
    if (request.buttons & pair.ours) set |= pair.qt;
  }
  if (!set) set = QMessageBox::Ok;
  box.setStandardButtons(set);
  const MessageButton def = DefaultAnswer(request);
  for (const auto& pair : kButtons) {
    if (pair.ours == def) box.setDefaultButton(pair.qt);
  }
  const int chosen = box.exec();
  delete guarded.data();
  for (const auto& pair : kButtons) {
    if (pair.qt == chosen) return pair.ours;
  }
  // Closed with Escape or the title bar: Cancel when offered, else the default.
  return (request.buttons & kCancel) ? kCancel : def;
}

MessageButton StderrMessageService::Show(const MessageRequest& request) {
  std::fprintf(stderr, "[message] %s %s\n%s\n[/message]\n", MessageIconName(request.icon),
               request.caption.toLocal8Bit().constData(), request.text.toLocal8Bit().constData());
  std::fflush(stderr);
  return DefaultAnswer(request);
}

}  // namespace corvelle::platform
