// What a user feels on very large programs: clipboard commands on a 20 MB
// document and the colouring of the screen after a jump into a 100 MB one.
// Runs the real editor widget on the offscreen platform. A key on a line of
// megabytes, too.
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <algorithm>
#include <memory>
#include <string>

#include "gen_program_lib.h"
#include "shell/document_text.h"
#include "shell/ncdoc/clipboard_commands.h"
#include "shell/ncdoc/editor_settings.h"
#include "shell/ncdoc/long_line_typing.h"
#include "shell/ncdoc/nc_document.h"
#include "shell/settings/reg_data.h"

namespace {

using corvelle::ncdoc::CutMode;
using Sci = QsciScintillaBase;

// CORVELLE_BENCH_SMALL=1 shrinks every size a hundredfold for the smoke run.
std::size_t Scaled(std::size_t n) {
  return qEnvironmentVariableIsEmpty("CORVELLE_BENCH_SMALL") ? n : n / 100;
}

// A generated program repeated up to `bytes`.
std::string ProgramOfSize(std::size_t bytes) {
  const std::string block = corvelle::bench::GenerateProgram(Scaled(100000));
  std::string text;
  text.reserve(bytes + block.size());
  while (text.size() < bytes) text += block;
  return text;
}

// An editor set up as a document window is, with `own` settings or else the
// first-start ones with a tool-change background.
std::unique_ptr<QsciScintilla> MakeEditor(const std::string& text,
                                          const corvelle::settings::RegData* own = nullptr,
                                          corvelle::NcDocument* document = nullptr) {
  static corvelle::settings::RegData defaults;
  static bool ready = false;
  if (!ready) {
    defaults.SetDefaults();
    // A tool-change background that differs, so the tool-change test runs too.
    defaults.SetBackgroundColor(0xFFFFFF, nullptr);
    defaults.SetToolChangeBackground(0x00FFFF, nullptr);
    ready = true;
  }
  const corvelle::settings::RegData& settings = own ? *own : defaults;
  auto editor = std::make_unique<QsciScintilla>();
  // The editor shows the document's text, as a document window's does.
  if (document) document->ShowIn(editor.get());
  corvelle::SetEightBitMode(editor.get());
  // CORVELLE_BENCH_ALL_NOTIFICATIONS=1 measures the editor as QScintilla sets
  // it up, with an accessibility offset counted on every edit.
  if (qEnvironmentVariableIsEmpty("CORVELLE_BENCH_ALL_NOTIFICATIONS"))
    corvelle::QuietEditNotifications(editor.get());
  editor->setEolMode(QsciScintilla::EolWindows);
  editor->resize(1000, 800);
  // As a document window does, before its own key filter.
  corvelle::ncdoc::InstallLongLineTyping(editor.get());
  if (qEnvironmentVariableIsEmpty("CORVELLE_BENCH_PLAIN_EDITOR"))
    corvelle::ncdoc::ApplyEditorSettingsTo(editor.get(), settings, nullptr, false, 0);
  editor->SendScintilla(Sci::SCI_APPENDTEXT, static_cast<unsigned long>(text.size()), text.data());
  editor->SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
  editor->show();
  QApplication::processEvents();
  return editor;
}

long LineStart(QsciScintilla* e, long line) {
  return e->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
}

void BM_PasteIntoLargeDocument(benchmark::State& state) {
  corvelle::NcDocument document;
  auto editor = MakeEditor(ProgramOfSize(Scaled(20u << 20)), nullptr, &document);
  const std::size_t clipSize = Scaled(500000);
  const std::string clip = ProgramOfSize(clipSize).substr(0, clipSize);
  QApplication::clipboard()->setText(
      QString::fromLatin1(clip.data(), static_cast<int>(clip.size())));
  const long middle = LineStart(editor.get(), editor->lines() / 2);
  for (auto _ : state) {
    editor->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(middle));
    corvelle::ncdoc::PasteClipboard(document);
    editor->viewport()->repaint();
    state.PauseTiming();
    editor->undo();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * clipSize));
}
BENCHMARK(BM_PasteIntoLargeDocument)->Unit(benchmark::kMillisecond)->Iterations(20);

void CutOrDelete(benchmark::State& state, CutMode mode) {
  corvelle::NcDocument document;
  auto editor = MakeEditor(ProgramOfSize(Scaled(20u << 20)), nullptr, &document);
  const long start = LineStart(editor.get(), editor->lines() / 2) + 7;
  const long length = static_cast<long>(Scaled(400000));
  for (auto _ : state) {
    editor->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(start), start + length);
    corvelle::ncdoc::CutOrDeleteSelection(document, mode);
    editor->viewport()->repaint();
    state.PauseTiming();
    editor->undo();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * length);
}
void BM_CutLargeSelection(benchmark::State& state) { CutOrDelete(state, CutMode::Cut); }
void BM_DeleteLargeSelection(benchmark::State& state) { CutOrDelete(state, CutMode::Delete); }
BENCHMARK(BM_CutLargeSelection)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_DeleteLargeSelection)->Unit(benchmark::kMillisecond)->Iterations(20);

// One 100 MB editor for the colouring benchmarks: loading it takes seconds.
std::unique_ptr<QsciScintilla> hundredMegabytes;
QsciScintilla* HundredMegabytes() {
  if (!hundredMegabytes) hundredMegabytes = MakeEditor(ProgramOfSize(Scaled(100u << 20)));
  return hundredMegabytes.get();
}

// Jump to a place not shown before (so its lines are not styled yet) and
// paint the screen: styling plus drawing.
void BM_ColourScreenAfterJumpToMiddle(benchmark::State& state) {
  QsciScintilla* editor = HundredMegabytes();
  const long lines = editor->lines();
  long target = lines / 2;
  for (auto _ : state) {
    editor->setFirstVisibleLine(static_cast<int>(target));
    editor->viewport()->repaint();
    target += static_cast<long>(Scaled(5000));  // fresh, unstyled lines every time
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ColourScreenAfterJumpToMiddle)->Unit(benchmark::kMillisecond)->Iterations(50);

// A key typed into the 100 MB program, with the repaint it causes, in the
// middle (arg 0) and near the top (arg 1). Nothing may count from the top of
// the document on a caret move (as the editor control's own accessibility
// report does), so the middle must cost about what the top does. Enough keys
// that the first ones after the jump (their styling, the buffer settling)
// do not decide the figure.
void BM_TypeInLargeDocument(benchmark::State& state) {
  QsciScintilla* editor = HundredMegabytes();
  const long line = state.range(0) ? 100 : editor->lines() / 2 + 123;
  editor->setFirstVisibleLine(static_cast<int>(line - 10));
  editor->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(LineStart(editor, line)));
  editor->SendScintilla(Sci::SCI_ADDTEXT, 1UL, "X");  // moves the buffer's gap here once
  editor->viewport()->repaint();
  for (auto _ : state) {
    editor->SendScintilla(Sci::SCI_ADDTEXT, 1UL, "X");
    editor->viewport()->repaint();
  }
}
BENCHMARK(BM_TypeInLargeDocument)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(200);

// The first Replace in a 100 MB program just put in place (as a file read
// or a command's result leaves it: room for some typing behind the text),
// beside the first key typed at the same place (arg 1): the time and the
// memory the write takes beyond the key. Each round starts from a new text.
void BM_FirstReplaceInLargeDocument(benchmark::State& state) {
  const bool typed = state.range(0) != 0;
  static const std::string program = ProgramOfSize(Scaled(100u << 20));
  corvelle::NcDocument document;
  // Set up as a document window's editor is.
  QsciScintilla view;
  corvelle::SetEightBitMode(&view);
  corvelle::QuietEditNotifications(&view);
  document.ShowIn(&view);
  std::string text = program;
  const std::size_t at = program.find("F", program.size() / 2);
  double worstMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!document.PutCommandResult(text, corvelle::NcDocument::UndoAfter::Cleared)) {
      state.SkipWithError("the program did not go in");
      return;
    }
    text = program;
    view.SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(at));
    state.ResumeTiming();
    QElapsedTimer clock;
    clock.start();
    if (typed) {
      // The component's own typing.
      view.SendScintilla(Sci::SCI_ADDTEXT, 1UL, "X");
    } else if (!document.ReplaceRange(static_cast<long>(at), static_cast<long>(at) + 4, "F250")) {
      state.SkipWithError("the Replace did not go in");
      return;
    }
    worstMs = std::max(worstMs, static_cast<double>(clock.nsecsElapsed()) / 1e6);
  }
  state.counters["worst_ms"] = worstMs;
}
BENCHMARK(BM_FirstReplaceInLargeDocument)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Ctrl+End from the top of the 100 MB program, with the repaint it causes.
void BM_CaretToEndLargeDocument(benchmark::State& state) {
  QsciScintilla* editor = HundredMegabytes();
  for (auto _ : state) {
    state.PauseTiming();
    editor->SendScintilla(Sci::SCI_DOCUMENTSTART);
    editor->viewport()->repaint();
    state.ResumeTiming();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(editor, &press);
    editor->viewport()->repaint();
  }
  if (editor->SendScintilla(Sci::SCI_GETCURRENTPOS) != editor->length())
    state.SkipWithError("Ctrl+End did not reach the end");
}
BENCHMARK(BM_CaretToEndLargeDocument)->Unit(benchmark::kMillisecond)->Iterations(20);

// A key typed at the end of one very long line (a CAM program written
// without line breaks: "G1 F100 X.. Y.." moves one after another), with the
// letters G, X, Y, Z coloured and a bold font: the colouring restyles only
// what the key changed. Arg: the line's size in kilobytes. Target: under
// 16 ms a key with its repaint. A bare editor on the offscreen platform: what
// the user waits for, in the program's document window on an X display, is
// bench_document_window.
void BM_KeyAtEndOfLongLine(benchmark::State& state) {
  const std::size_t bytes = Scaled(static_cast<std::size_t>(state.range(0)) << 10);
  std::string line;
  line.reserve(bytes + 64);
  for (int n = 0; line.size() < bytes; ++n)
    line += "G1 F100 X" + std::to_string(n % 1000) + ".5 Y" + std::to_string(n % 777) + ".25 ";
  line.resize(bytes);
  corvelle::settings::RegData settings;
  settings.SetDefaults();
  settings.SetHighlightLetters("GXYZ", nullptr);
  settings.SetFontStyle(1, nullptr);  // bold
  auto editor = MakeEditor(line, &settings);
  editor->SendScintilla(Sci::SCI_DOCUMENTEND);
  editor->viewport()->repaint();
  const char keys[] = "X1.5 ";
  int k = 0;
  // The key and the paint apart too: the layout of the line may fall in either.
  QElapsedTimer clock;
  double keyMs = 0, paintMs = 0;
  for (auto _ : state) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(keys[k++ % 5])));
    clock.start();
    QApplication::sendEvent(editor.get(), &press);
    keyMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
    clock.start();
    editor->viewport()->repaint();
    paintMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
  }
  const auto keys_typed = static_cast<double>(state.iterations());
  state.counters["key_ms"] = keyMs / keys_typed;
  state.counters["paint_ms"] = paintMs / keys_typed;
  if (editor->lines() != 1) state.SkipWithError("the line was broken");
  state.counters["line_bytes"] = static_cast<double>(editor->length());
}
BENCHMARK(BM_KeyAtEndOfLongLine)
    ->Arg(1024)
    ->Arg(3 * 1024)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  hundredMegabytes.reset();  // before the application goes
  return 0;
}
