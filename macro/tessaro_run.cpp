// tessaro-run FILE [#n=value] [$n=text] [--verbose]
//
// Runs a macro file without the dialog: the parameters take their defaults,
// overridden by the #n=value and $n=text arguments, and every line the macro
// produces is printed on standard output. The status text (ERRORMSG,
// "Interrupted") and errors go to standard error; the exit status is 1 when
// the run did not end normally, 2 for a wrong command line. Ctrl+C
// interrupts a running macro as the dialog's Interrupt button does.
#include <csignal>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "macro/macro_engine.h"

namespace {

volatile std::sig_atomic_t g_interrupt = 0;

void OnInterrupt(int)
{
    g_interrupt = 1;
}

std::string LocalTime(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buffer[128];
    const size_t n = std::strftime(buffer, sizeof buffer, format, &tm);
    return std::string(buffer, n);
}

int Usage()
{
    std::cerr << "usage: tessaro-run FILE [#n=value] [$n=text] [--verbose]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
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
    if (file.empty())
        return Usage();
    std::setlocale(LC_TIME, "");
    std::signal(SIGINT, OnInterrupt);

    TMacroEngine* running = nullptr;
    TMacroHooks hooks;
    hooks.emitLine = [](const std::string& line) { std::cout << line << '\n'; };
    hooks.setStatus = [](const std::string& text) {
        if (!text.empty())
            std::cerr << text << '\n';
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
            if (!set)
                loaded.rows.push_back({variable, "", value});
        }
        engine.RunMacro(loaded.rows, verbose);
        // A run that ERRORMSG or an interrupt stopped did not do its work.
        if (!engine.StatusText().empty())
            return 1;
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "tessaro-run: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
