#pragma once
// Numbered texts of the editing dialogs: each dialog replaces its control
// texts by the language table's entries when a language file is loaded, and
// a control keeps its built-in English text when the table has none.
#include <QString>
#include <string>
#include <string_view>
#include <utility>

#include "appcore/window_services.h"

namespace corvelle {

// Every dialog takes its numbered texts from the services the program hands
// it; a control keeps its built-in English text where the table has none.
template <class Widget>
void TranslateText(const WindowServices& services, int number, Widget* widget) {
  if (widget == nullptr) return;
  const QString text = services.TranslatedText(number);
  if (!text.isEmpty()) widget->setText(text);
}

template <class Widget>
void TranslateTitle(const WindowServices& services, int number, Widget* widget) {
  if (widget == nullptr) return;
  const QString text = services.TranslatedText(number);
  if (!text.isEmpty()) widget->setWindowTitle(text);
}

// A control that carries the name its handlers and the window's tests know it by.
template <class Widget, class... Args>
Widget* NamedControl(const QString& name, Args&&... args) {
  auto* widget = new Widget(std::forward<Args>(args)...);
  widget->setObjectName(name);
  return widget;
}

// A number typed into a digits-only box: its value, or `fallback` when the
// box does not read as a number.
int BoxNumber(const QString& text, int fallback);

// One 8-bit character of the document's code page from the first character
// of a box, 0 when the box is empty or the character has no 8-bit form.
char BoxCharacter(const QString& text);
QString CharacterText(char c);
// Document bytes (Windows-1252) shown in a box, and a box's text as bytes.
QString BoxText(std::string_view bytes);
std::string BoxBytes(const QString& text);

}  // namespace corvelle
