/*
 * Derives the names of files that lie beside the program by swapping a path's extension, keeps the
 * table of help pages by context, and decides which help folder a help request opens. MainHelpFile
 * and DncHelpFile both go through ReplaceExtension, and ResolveHelpRequest builds on DncHelpFile.
 */
#include "shell/help/help_contexts.h"

namespace corvelle::help {
namespace {

// The extension of the last name in `path`, the dot included; "" when none.
std::string_view::size_type ExtensionStart(std::string_view path) {
  // Only '/' separates names, so a dot in a directory name never counts as an extension.
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  // For dir.d/prog the last dot lies before the slash, and for dir/.hidden the dot opens the name.
  // In both cases the whole path is kept and the new extension is simply appended.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return path.size();
  // A leading dot names a hidden file, not an extension.
  if (dot == (slash == std::string_view::npos ? 0 : slash + 1)) return path.size();
  // For dir/prog.exe the dot at index 8 is returned, so dir/prog is kept.
  return dot;
}

}  // namespace

std::string ReplaceExtension(std::string_view path, std::string_view extension) {
  std::string out(path.substr(0, ExtensionStart(path)));
  out += extension;
  return out;
}

const std::vector<HelpPage>& HelpPages() {
  // Built once on the first call; because it is static, the pointers HelpPageFor returns into it
  // stay valid for the rest of the run.
  static const std::vector<HelpPage> pages = {
      {kMainWindow, "main_window.html", "The main window and its commands"},
      {kAsciiAndAbsInc, "ascii_and_abs_inc.html", "ASCII table and absolute/incremental"},
      {kFindReplace, "find_replace.html", "Find and replace"},
      {kTextCommands, "program_commands.html", "Commands that rewrite a program"},
      {kCalculators, "calculators.html", "Calculators"},
      {kAnalysis, "analysis.html", "Program analysis"},
      {kSearchInFiles, "search_for_files.html", "Search for files"},
      {kCompare, "compare.html", "Comparing programs"},
      {kBackplot, "backplot.html", "Backplot"},
      {kEditorOptions, "editor_options.html", "Editor options"},
      {kBackplotSetup, "backplot_setup.html", "Backplot set-up"},
      {kRelatedFiles, "related_files.html", "Related files"},
      {kFileTypeOptionSets, "file_type_options.html", "Options by file type"},
      {kPrinterSelection, "printing.html", "Printing"},
      {kDnc, "dnc_windows.html", "DNC ports, machines and the port terminal"},
      {kDncCommands, "dnc_commands.html", "Sending and receiving programs"},
  };
  return pages;
}

const HelpPage* HelpPageFor(int context) {
  // A linear search in which the first page with the context wins; a context absent from the
  // table, such as kNoHelpContext, gives nullptr.
  for (const HelpPage& page : HelpPages())
    if (page.context == context) return &page;
  return nullptr;
}

std::string MainHelpFile(std::string_view programPath, bool viewMode) {
  // The suffix replaces the dot as well: dir/prog.exe gives dir/progv.chm in view mode and
  // dir/prog.chm otherwise.
  return ReplaceExtension(programPath, viewMode ? "v.chm" : ".chm");
}

std::string DncHelpFile(std::string_view mainHelpFile) {
  // Applied to dir/prog.chm this gives dir/progd.chm.
  return ReplaceExtension(mainHelpFile, "d.chm");
}

HelpTarget ResolveHelpRequest(int command, int context, std::string_view mainHelpFile) {
  HelpTarget target;
  // A DNC context picks the DNC help for any command but leaves handled false.
  if (context >= kFirstDncContext) {
    // The DNC help serves every kind of request; the caller's help still runs.
    target.file = DncHelpFile(mainHelpFile);
    target.context = context;
    return target;
  }
  // Below the DNC range only these two commands are served; any other leaves the file empty, so
  // nothing opens.
  if (command == kHelpContextCommand || command == kHelpContextPopupCommand) {
    target.file = std::string(mainHelpFile);
    target.context = context;
    target.handled = true;
  }
  return target;
}

}  // namespace corvelle::help
