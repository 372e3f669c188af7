#pragma once
// What the Adjust dialog needs of the document it works on. The document
// window implements it; tests hand a recording one.
#include <cstddef>
#include <optional>
#include <string_view>

#include "calculators/adjust_values.h"
#include "ncmodel/nc_context.h"

namespace corvelle {

// A selection, 1-based lines and columns; line2/col2 is where it ends.
struct AdjustSelection {
  int line1 = 1, col1 = 1, line2 = 1, col2 = 1;
};

// Bits of the warning option the command reads.
inline constexpr int kWarnSaveFirst = 4;
inline constexpr int kWarnStatistics = 8;

class AdjustTarget {
 public:
  virtual ~AdjustTarget() = default;
  // The document is still there (it may close while the dialog waits).
  virtual bool HasDocument() const = 0;
  virtual int FileType() const = 0;
  // The document's whole text and the context its words are read in.
  virtual std::string_view Text() const = 0;
  virtual NcContext Context() const = 0;
  // The change letter of kind 1 (feed) or 2 (spindle speed); 0 when none.
  virtual char ChangeLetter(int kind) const = 0;
  // The next change word of the kind at or after `from` (no wrap), or npos.
  virtual std::size_t FindChange(std::string_view text, std::size_t from, int kind) const = 0;

  virtual bool HasSelection() const = 0;
  virtual AdjustSelection Selection() const = 0;
  // Selects from the end back to the start (caret at the start).
  virtual void SetSelection(const AdjustSelection& selection) = 0;
  // Moves the caret to column 1 of its line, ending a selection.
  virtual void CaretToLineStart() = 0;

  virtual int WarnInfo() const = 0;
  // Asks to save a modified document first; false when the user cancelled.
  virtual bool ConfirmSave() = 0;

  // The stored values; nullopt when the settings cannot be opened.
  virtual std::optional<AdjustStoredValues> ReadStored() const = 0;
  virtual void WriteStored(const AdjustStoredValues& values) = 0;

  // Runs an engine on the whole text and loads its result, keeping the top
  // line; the undo history is emptied only when the result was loaded. A
  // failure is shown once here.
  virtual AdjustRunResult RunTransform(const TransformArguments& args) = 0;
  virtual AdjustRunResult RunRotate(const RotateArguments& args) = 0;
};

}  // namespace corvelle
