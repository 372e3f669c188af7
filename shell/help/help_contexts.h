#pragma once
// Help context numbers and where their pages lie. Every window carries a
// context; F1 in it opens that page. Contexts below 1000 belong to the main
// help, 1000 and above to the DNC help. Plain C++: no window needed to ask.
#include <string>
#include <string_view>
#include <vector>

namespace corvelle::help {

// The windows' contexts.
inline constexpr int kMainWindow = 10;           // the main window and Help > Help
inline constexpr int kAsciiAndAbsInc = 30;       // ASCII table, absolute/incremental
inline constexpr int kFindReplace = 40;          // find and replace
inline constexpr int kTextCommands = 50;         // adjust, blanks, convert, resequence, ...
inline constexpr int kCalculators = 60;          // the three calculators
inline constexpr int kAnalysis = 70;             // program analysis
inline constexpr int kSearchInFiles = 75;        // search for files
inline constexpr int kCompare = 80;              // compare and its differences
inline constexpr int kBackplot = 90;             // the backplot window
inline constexpr int kEditorOptions = 100;       // the Editor Options dialog
inline constexpr int kBackplotSetup = 130;       // the backplot's set-up
inline constexpr int kRelatedFiles = 140;        // Define Related Files
inline constexpr int kFileTypeOptionSets = 143;  // Set Extensions (per-file-type options)
inline constexpr int kPrinterSelection = 311;    // choosing the printer
inline constexpr int kDnc = 1000;                // DNC parameters, port terminal, machine name
inline constexpr int kDncCommands = 1001;        // Help > DNC Help
inline constexpr int kFirstDncContext = 1000;
// No page of its own: a help folder opens at its contents.
inline constexpr int kNoHelpContext = 0;

// The help request kinds the help handler tells apart: a window's F1 and a
// popup request are served; anything else for the main help is ignored.
inline constexpr int kHelpContextCommand = 1;
inline constexpr int kHelpContextPopupCommand = 8;

struct HelpPage {
  int context;
  std::string_view file;   // the page, inside the help folder
  std::string_view title;  // what the contents list shows
};

// Every context with its page, main help first, in context order.
const std::vector<HelpPage>& HelpPages();
// The page of `context`, or nullptr for a context that has none.
const HelpPage* HelpPageFor(int context);
// The contents page of every help folder.
inline constexpr std::string_view kContentsPage = "index.html";

// `path` with the extension of its last name replaced by `extension` (added
// when it has none): the names of the files that lie beside the program.
std::string ReplaceExtension(std::string_view path, std::string_view extension);

// The main help: the program's path with its extension replaced by ".chm"
// (in view mode "v.chm"): a folder of HTML pages beside the program.
std::string MainHelpFile(std::string_view programPath, bool viewMode);
// The DNC help: the main help's name with its extension replaced by "d.chm".
std::string DncHelpFile(std::string_view mainHelpFile);

// What the help handler does with a request (`command`, `context`) while the
// main help is `mainHelpFile`.
struct HelpTarget {
  std::string file;      // the help folder to open; empty: nothing opens
  int context = 0;       // the page's context
  bool handled = false;  // the request is served here (no further help runs)
};
HelpTarget ResolveHelpRequest(int command, int context, std::string_view mainHelpFile);

}  // namespace corvelle::help
