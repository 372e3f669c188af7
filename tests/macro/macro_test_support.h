#pragma once

#include <string>
#include <vector>

#include "macro/macro_engine.h"

// An engine whose output lines and status text are collected.
struct MacroHarness {
  explicit MacroHarness(char decimalSeparator = '.') {
    TMacroHooks hooks;
    hooks.emitLine = [this](const std::string& line) { lines.push_back(line); };
    hooks.decimalSeparator = decimalSeparator;
    hooks.dateText = [] { return std::string("14.12.2026"); };
    hooks.timeText = [] { return std::string("15:04:05"); };
    engine = std::make_unique<TMacroEngine>(hooks);
  }

  // Loads a macro made of the given parameter and body lines.
  TMacroLoadResult Load(const std::vector<std::string>& parameters,
                        const std::vector<std::string>& body,
                        const std::string& path = "/macros/test.macro") {
    std::string text = "Test macro\r\nSTARTPARMS\r\n";
    for (const std::string& p : parameters) text += p + "\r\n";
    text += "ENDPARMS\r\nSTARTMACRO\r\n";
    for (const std::string& b : body) text += b + "\r\n";
    text += "ENDMACRO\r\n";
    lines.clear();
    return engine->LoadMacroText(path, text);
  }

  // Runs the loaded macro; the error text of a run that an error ended.
  std::string Run(const std::vector<TMacroGridRow>& grid = {}, bool verbose = false) {
    lines.clear();
    try {
      engine->RunMacro(grid, verbose);
    } catch (const std::exception& e) {
      return e.what();
    }
    return {};
  }

  std::vector<std::string> lines;
  std::unique_ptr<TMacroEngine> engine;
};
