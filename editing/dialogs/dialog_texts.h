#pragma once
// Numbered texts of the editing dialogs: each dialog replaces its control
// texts by the language table's entries when a language file is loaded, and
// a control keeps its built-in English text when the table has none.
#include <QString>
#include <functional>
#include <string>
#include <string_view>

namespace corvelle {

// The language table as the dialogs see it: the text of a number, or an
// empty string when the table has none.
using TextLookup = std::function<QString(int number)>;

template <class Widget>
void TranslateText(const TextLookup& lookup, int number, Widget* widget) {
  if (!lookup || widget == nullptr) return;
  const QString text = lookup(number);
  if (!text.isEmpty()) widget->setText(text);
}

template <class Widget>
void TranslateTitle(const TextLookup& lookup, int number, Widget* widget) {
  if (!lookup || widget == nullptr) return;
  const QString text = lookup(number);
  if (!text.isEmpty()) widget->setWindowTitle(text);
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
