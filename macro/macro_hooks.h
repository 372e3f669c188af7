#pragma once

#include <functional>
#include <string>

// What the macro engine needs of its host: where lines go, the status text,
// a chance to handle the host's events during a long run, the date and time
// as the user writes them, language texts and the user's decimal separator.
// Every hook may be left empty.
struct TMacroHooks {
  // One output line (NC block, DISPLAY text, warning, error or trace).
  std::function<void(const std::string&)> emitLine;
  // The status text of the dialog (ERRORMSG, "Interrupted").
  std::function<void(const std::string&)> setStatus;
  // Handles the host's waiting events; called about every 10 ms of a run.
  std::function<void()> pumpEvents;
  // The current date in the user's short date form, the time in the long
  // time form ($date and $time of DISPLAY).
  std::function<std::string()> dateText;
  std::function<std::string()> timeText;
  // The language text of a number, empty when there is none.
  std::function<std::string(int)> languageText;
  // The user's decimal separator: grid values and trace numbers use it.
  char decimalSeparator = '.';
};
