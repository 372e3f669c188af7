/*
 * Builds the compare window for the two launch paths and shows it. Each function fills a pair of
 * CompareSide values and hands them to TCompare::SetRequest before show. That order matters: the
 * window's first showEvent places the window from the settings that SetRequest stored. The window
 * deletes itself on close, so the returned pointer is valid only until then.
 */
#include "editing/compare_ui/compare_launchers.h"

namespace corvelle {

TCompare* StartCommandLineCompare(const QString& firstFile, const QString& secondFile,
                                  CompareWindowSettings settings, const CompareUiServices& services,
                                  QWidget* owner) {
  // The hooks are completed here so that ShowMessage and the text lookup can run before any window
  // exists; TCompare completes them again, which leaves hooks already set unchanged.
  const CompareUiServices s = CompleteCompareUiServices(services);
  // The check catches exactly one empty name: "a" and "" fails, while "a" and "b" and the pair ""
  // and "" both go on.
  if (firstFile.isEmpty() != secondFile.isEmpty()) {
    s.ShowMessage(
        CompareText(s, 83, QStringLiteral("Error in command line. Two filenames required.")),
        platform::MessageIcon::Error);
    return nullptr;
  }
  CompareSide left;
  left.Name = firstFile;
  // With both names empty neither side is a file, so SetRequest loads nothing and only shows the
  // "Open Files" group.
  left.IsFile = !firstFile.isEmpty();
  CompareSide right;
  right.Name = secondFile;
  right.IsFile = !secondFile.isEmpty();
  // `settings` is a copy taken by value, so forcing compare mode does not touch the caller's
  // settings.
  settings.CompareMode = true;
  auto* window = new TCompare(owner, s);
  window->SetRequest(left, right, settings);
  window->show();
  return window;
}

TCompare* ShowCompareWindow(const CompareSide& right, const CompareSide& left,
                            const CompareWindowSettings& settings,
                            const CompareUiServices& services, QWidget* owner) {
  auto* window = new TCompare(owner, services);
  // SetRequest takes left first; the two sides are passed in that order whatever order this
  // function receives them in.
  window->SetRequest(left, right, settings);
  window->show();
  return window;
}

}  // namespace corvelle
