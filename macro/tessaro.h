/* The macro library's entry points, for the program that loads it.
 *
 * Load libtessaro.so by absolute path with RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE
 * and look the three functions up by name. All three run on the host's GUI
 * thread.
 *
 * InitMacroProcessor opens the macro dialog as a tool window of `owner` (the
 * host's main window, a QWidget*) and returns 1 once the dialog has been
 * closed and deleted. Meanwhile it runs a nested event loop, so the host's
 * windows, timers and menus keep working; the host calls WakeMacroProcessor
 * instead of a second InitMacroProcessor while one runs.
 *
 * Every line a macro produces reaches the host through `callback`: one
 * zero-terminated 8-bit (Windows-1252) text without a line end, owned by the
 * library and valid only during the call; an empty line is an empty text,
 * never a null pointer. The result of the callback is ignored.
 *
 * WakeMacroProcessor brings the open dialog to the front with the focus;
 * CloseMacroProcessor asks it to close (a running macro is stopped). Both
 * ignore their argument and do nothing while no dialog is open.
 *
 * SetMacroTarget names, in the dialog's title, the program the host writes
 * the output into (UTF-8; null or empty: none). It may be called before
 * InitMacroProcessor, for the dialog about to open, and while it is open;
 * the name is forgotten when InitMacroProcessor returns. Optional: a host
 * that does not look it up gets a dialog that names nothing.
 *
 * The dialog's help button shows the macro help (a folder of HTML pages
 * beside the host program) in the host's own help window when `owner`
 * offers the invokable method named by TESSARO_HOST_HELP_METHOD,
 * bool (const QString& folder), true when the help is shown; otherwise the
 * desktop's browser is asked, and the dialog says so when there is none. */
#ifndef CORVELLE_TESSARO_H
#define CORVELLE_TESSARO_H

#ifdef __cplusplus
extern "C" {
#endif

#define TESSARO_HOST_HELP_METHOD "ShowHelpFolder"

typedef int (*MacroOutputCallback)(const char* text);

int InitMacroProcessor(MacroOutputCallback callback, void* owner);
void WakeMacroProcessor(void* ignored);
void CloseMacroProcessor(void* ignored);
void SetMacroTarget(const char* name);

typedef int (*InitMacroProcessorFn)(MacroOutputCallback, void*);
typedef void (*WakeMacroProcessorFn)(void*);
typedef void (*CloseMacroProcessorFn)(void*);
typedef void (*SetMacroTargetFn)(const char*);

#ifdef __cplusplus
}
#endif

#endif
