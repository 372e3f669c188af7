#pragma once
// What the backplot window needs from the program around it: the active
// document, the settings stores, the language texts, the message boxes and
// the few flags that outlive one window. The main window implements it; tests
// hand in a small fake.
#include <array>
#include <string>

class QObject;
class QWidget;

#include "backplot/path_model.h"
#include "backplot/settings_store.h"

namespace corvelle::backplot {

struct BackplotDocument {
  ToolpathDocument Document;  // text, context, caret and selection
  std::string FilePath;       // starts with "^~^" for an untitled document
  std::string Extension;
};

class BackplotHost {
 public:
  virtual ~BackplotHost() = default;
  // The active document window's document; false when there is none.
  virtual bool ActiveDocument(BackplotDocument* document) = 0;
  // The stores for the active document (its per-file-type section when the
  // sets apply to it).
  virtual SettingsStores Stores() = 0;
  // Text `number` of the language table; false when it has none.
  virtual bool TranslatedText(int number, std::string* text) = 0;
  // The stored placement: left, top, width, height.
  virtual std::array<int, 4> PlotPos() = 0;
  virtual void SetPlotPos(const std::array<int, 4>& pos) = 0;
  // The missing-decimal-point notice is shown once per run.
  virtual bool MissingDecimalsShown() = 0;
  virtual void SetMissingDecimalsShown() = 0;
  // The boxes stand over `owner`, the window that asks, and belong to it.
  // An information box with the program's message caption.
  virtual void ShowInformation(QWidget* owner, const std::string& text) = 0;
  // A plain message box.
  virtual void ShowMessage(QWidget* owner, const std::string& text) = 0;
  // An error box with an empty caption.
  virtual void ShowError(QWidget* owner, const std::string& text) { ShowMessage(owner, text); }
  // The active document window, for the backplot to hold on to as the
  // program it plots (and the overplot's base); null when there is none.
  virtual QObject* ActiveDocumentWindow() { return nullptr; }
  // The document of a window from ActiveDocumentWindow or
  // ChooseOverplotDocument; false when it is gone. `slot` 0 or 1: two
  // documents read for one build keep their texts apart.
  virtual bool DocumentOf(QObject* window, int slot, BackplotDocument* document) {
    (void)window, (void)slot, (void)document;
    return false;
  }
  // Asks for the program to plot over the active one: an open document, or
  // a file opened read-only in a new document window. Returns that window
  // and its name for the caption ("Untitled" for an untitled one), null when
  // the user cancels. The active document stays active.
  virtual QObject* ChooseOverplotDocument(QWidget* owner, std::string* name) {
    (void)owner, (void)name;
    return nullptr;
  }
  // The program was started with this switch ("-dbgp").
  virtual bool HasCommandLineSwitch(const std::string& name) = 0;
  // Removes the backplot's margin mark from whichever document shows it.
  virtual void ClearBackplotMark() = 0;
  // The calls below take the program the backplot plots: a window from
  // ActiveDocumentWindow, or null where the host has none. A program that
  // was closed meanwhile has no editor.
  // From now on a change of any kind to the text of `program` is noted (the
  // window watches one program: the one it last read for a build).
  virtual void WatchForChanges(QObject* program) { (void)program; }
  // The text of `program` changed since WatchForChanges (true as well for a
  // program that is not the one watched).
  virtual bool ChangedSinceWatched(QObject* program) {
    (void)program;
    return false;
  }
  // The program's editor as the replay and picking mark a block in it
  // (lines counted from 1). False when it has none.
  virtual bool EditorLines(QObject* program, int* lineCount, int* topLine) {
    (void)program, (void)lineCount, (void)topLine;
    return false;
  }
  virtual void SetEditorTopLine(QObject* program, int line) { (void)program, (void)line; }
  // The caret to the start of `line`.
  virtual void SetEditorCaret(QObject* program, int line) { (void)program, (void)line; }
  // The margin arrow of the program on `line`, or off.
  virtual void SetBackplotMark(QObject* program, bool on, int line) {
    (void)program, (void)on, (void)line;
  }
  // The bytes of `line` of the program, without its line end ("" when there
  // is none).
  virtual std::string EditorLineText(QObject* program, int line) {
    (void)program, (void)line;
    return {};
  }
  // The window is gone: the host forgets it (and ends a backplot-only run).
  virtual void BackplotDestroyed() = 0;
};

}  // namespace corvelle::backplot
