// tessaro-run FILE [#n=value] [$n=text] [--verbose]
//
// Runs a macro file without the dialog: the parameters take their defaults,
// overridden by the #n=value and $n=text arguments, and every line the macro
// produces is printed on standard output. The status text (ERRORMSG,
// "Interrupted") and errors go to standard error; the exit status is 1 when
// the run did not end normally (ERRORMSG, an interrupt, an error that ended
// it, or a statement error the macro reported, such as a GOTO to a label that
// does not exist) or when a parameter of the command line was ignored, 2 for
// a wrong command line. Ctrl+C interrupts a running macro as the dialog's
// Interrupt button does.
#include <csignal>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "macro/macro_engine.h"
#include "macro/macro_messages.h"
#include "macro/macro_text.h"

namespace {

volatile std::sig_atomic_t g_interrupt = 0;

void OnInterrupt(int) { g_interrupt = 1; }

std::string LocalTime(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buffer[128];
  const size_t n = std::strftime(buffer, sizeof buffer, format, &tm);
  return std::string(buffer, n);
}

// Why the run cannot take `variable`=`value` as the dialog's grid would;
// empty when it can. The grid would quietly drop a variable beyond the stores
// and read a value that is no number as 0: on the command line both are
// mistakes the user must hear of.
std::string ParameterProblem(const std::string& variable, const std::string& value) {
  const bool text = variable[0] == '$';
  const int32_t last = text ? TMacroEngine::kAlphaVarCount - 1 : TMacroEngine::kNumVarCount - 1;
  int32_t n = -1;
  const std::string_view digits = std::string_view(variable).substr(1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos ||
      !macro_text::ReadInteger(digits, n) || n > last)
    return "there is no variable " + variable + " (" + variable[0] + "0 to " + variable[0] +
           std::to_string(last) + ")";
  double number = 0;
  if (!text && !macro_text::ReadNumber(value, '.', number)) return "'" + value + "' is no number";
  return {};
}

// Does the language text of `number` belong to a message that reports a
// statement error? The engine emits such messages as output lines and goes
// on (or stops the run quietly), so the runner learns of them when the
// engine asks for their text.
bool IsStatementErrorText(int number) {
  using namespace macro_messages;
  for (const TMacroMessage& m :
       {kIfWithoutExpression, kErrorLine, kGotoWithoutLabel, kDoWithoutLabel, kNumVarInvalid,
        kAlphaVarInvalid, kAlphaDataMissing})
    if (m.number == number) return true;
  return false;
}

// The same for the messages the engine always writes in English.
bool IsStatementErrorLine(const std::string& line) {
  return line == macro_messages::kWhileWithoutExpression ||
         line == macro_messages::kBlockNumVarInvalid;
}

int Usage() {
  std::cerr << "usage: tessaro-run FILE [#n=value] [$n=text] [--verbose]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string file;
  bool verbose = false;
  std::vector<std::pair<std::string, std::string>> values;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t eq = arg.find('=');
    if (arg == "--verbose")
      verbose = true;
    else if ((arg[0] == '#' || arg[0] == '$') && eq != std::string::npos && eq > 1)
      values.emplace_back(arg.substr(0, eq), arg.substr(eq + 1));
    else if (file.empty() && !arg.empty() && arg[0] != '-')
      file = arg;
    else
      return Usage();
  }
  if (file.empty()) return Usage();
  bool ignoredParameter = false;
  for (auto it = values.begin(); it != values.end();) {
    const std::string problem = ParameterProblem(it->first, it->second);
    if (problem.empty()) {
      ++it;
      continue;
    }
    std::cerr << "tessaro-run: " << it->first << '=' << it->second << " ignored: " << problem
              << '\n';
    ignoredParameter = true;
    it = values.erase(it);
  }
  std::setlocale(LC_TIME, "");
  std::signal(SIGINT, OnInterrupt);

  TMacroEngine* running = nullptr;
  bool statementError = false;
  // Loading reports its failure itself, with the file's name.
  bool showStatus = false;
  TMacroHooks hooks;
  hooks.emitLine = [&statementError](const std::string& line) {
    if (IsStatementErrorLine(line)) statementError = true;
    std::cout << line << '\n';
  };
  hooks.setStatus = [&showStatus](const std::string& text) {
    if (showStatus && !text.empty()) std::cerr << text << '\n';
  };
  hooks.languageText = [&statementError](int number) {
    if (IsStatementErrorText(number)) statementError = true;
    return std::string();  // the built-in English texts
  };
  hooks.pumpEvents = [&running] {
    if (g_interrupt && running) {
      g_interrupt = 0;
      running->RequestInterrupt();
    }
  };
  hooks.dateText = [] { return LocalTime("%x"); };
  hooks.timeText = [] { return LocalTime("%X"); };
  TMacroEngine engine(hooks);
  running = &engine;
  try {
    TMacroLoadResult loaded = engine.LoadMacroFile(file);
    if (loaded.empty) {
      std::cerr << file << ": " << engine.StatusText() << '\n';
      return 1;
    }
    for (const auto& [variable, value] : values) {
      bool set = false;
      for (TMacroGridRow& row : loaded.rows) {
        if (row.variable == variable) {
          row.value = value;
          set = true;
        }
      }
      if (!set) loaded.rows.push_back({variable, "", value});
    }
    // Only the run's own errors count: a warning of the load is no
    // statement error.
    statementError = false;
    showStatus = true;
    engine.RunMacro(loaded.rows, verbose);
    // A run that ERRORMSG or an interrupt stopped did not do its work.
    if (!engine.StatusText().empty()) return 1;
    if (statementError) {
      std::cout.flush();
      std::cerr << "tessaro-run: the macro reported an error\n";
      return 1;
    }
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "tessaro-run: " << e.what() << '\n';
    return 1;
  }
  return ignoredParameter ? 1 : 0;
}
