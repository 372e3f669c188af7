/*
 * Implements the default WindowServices on top of the global language table, the platform message
 * service and the installed file dialogs; ProgramServices returns one function-local instance.
 * Text and Translate go through the virtual TranslatedText, and ShowOutOfMemory goes through the
 * virtual message methods. A subclass that overrides those therefore changes what these give.
 */
#include "appcore/window_services.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

#include "appcore/language_table.h"
#include "appcore/out_of_memory_text.h"

namespace corvelle {

QString WindowServices::TranslatedText(int number) const {
  // TextOr with an empty fallback yields the decoded entry, since HasTranslatedText was just true.
  return HasTranslatedText(number) ? TextOr(number, QString()) : QString();
}

QString WindowServices::Text(int number, const QString& english) const {
  const QString text = TranslatedText(number);
  return text.isEmpty() ? english : text;
}

void WindowServices::Translate(QObject* control, const QString& english, int number) const {
  const QString text = Text(number, english);
  // Menus, buttons, labels and group boxes are widgets too, so they are tested before the plain
  // QWidget case that sets the window title. An object of none of these kinds is left unchanged.
  if (auto* action = qobject_cast<QAction*>(control)) {
    action->setText(text);
  } else if (auto* menu = qobject_cast<QMenu*>(control)) {
    menu->setTitle(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setText(text);
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setText(text);
  } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
    group->setTitle(text);
  } else if (auto* widget = qobject_cast<QWidget*>(control)) {
    widget->setWindowTitle(text);
  }
}

platform::MessageButton WindowServices::ShowMessage(const QString& caption, const QString& text,
                                                    platform::MessageIcon icon, int buttons,
                                                    platform::MessageButton defaultButton) const {
  return platform::ShowMessage(caption, text, icon, buttons, defaultButton);
}

void WindowServices::ShowOutOfMemory(const QString& outcome, QWidget* owner) const {
  QString text = Text(kOutOfMemoryTextNumber, kOutOfMemoryText);
  // With outcome "Nothing was changed", the box reads text 73, a line break, then that outcome.
  if (!outcome.isEmpty()) text += '\n' + outcome;
  if (owner)
    ShowMessageOver(owner, MessageCaption(), text, platform::MessageIcon::None);
  else
    ShowMessage(MessageCaption(), text, platform::MessageIcon::None);
}

platform::MessageButton WindowServices::ShowMessageOver(
    QWidget* owner, const QString& caption, const QString& text, platform::MessageIcon icon,
    int buttons, platform::MessageButton defaultButton) const {
  return platform::ShowMessage(caption, text, icon, buttons, defaultButton, owner);
}

FileDialogService& WindowServices::FileDialogs() const { return corvelle::FileDialogs(); }

WindowServices& ProgramServices() {
  static WindowServices services;
  return services;
}

}  // namespace corvelle
