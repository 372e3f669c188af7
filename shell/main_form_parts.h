#pragma once
// The parts of the main window that own its commands, each given the
// services it uses (main_form_<part>.h, main_form_services.h). The main
// window makes them once its menus exist (main_form_part_wiring.cpp) and drops
// them, in the reverse order, before its own widgets go.
#include <memory>

#include "shell/main_form_analysis.h"
#include "shell/main_form_bars.h"
#include "shell/main_form_calculators.h"
#include "shell/main_form_commands.h"
#include "shell/main_form_compare.h"
#include "shell/main_form_edit_tools.h"
#include "shell/main_form_help.h"
#include "shell/main_form_macro.h"
#include "shell/main_form_menus.h"
#include "shell/main_form_options.h"
#include "shell/main_form_print.h"
#include "shell/main_form_related.h"
#include "shell/main_form_search.h"
#include "shell/main_form_send_to.h"

namespace corvelle {

// The caption of the program's message boxes, "Ambrith Corvelle".
void SetMessageCaption();

struct MainFormParts {
  std::unique_ptr<MainFormMenus> menus;
  std::unique_ptr<MainFormBars> bars;
  std::unique_ptr<MainFormHelp> help;
  std::unique_ptr<MainFormSearch> search;
  std::unique_ptr<MainFormEditTools> editTools;
  std::unique_ptr<MainFormCommands> commands;
  std::unique_ptr<MainFormCalculators> calculators;
  std::unique_ptr<MainFormMacro> macro;
  std::unique_ptr<MainFormCompare> compare;
  std::unique_ptr<MainFormPrint> print;
  std::unique_ptr<MainFormSendTo> sendTo;
  std::unique_ptr<MainFormOptions> options;
  std::unique_ptr<MainFormAnalysis> analysis;
  std::unique_ptr<MainFormRelated> related;
};

}  // namespace corvelle
