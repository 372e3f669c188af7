#pragma once
// Bringing the stored editor settings into one document's editor: font,
// colours, margin, and the word colouring's letters, colours and change words.
#include "shell/settings/reg_data.h"

class QsciScintilla;

namespace corvelle::ncdoc {

class NcLexer;

// Applies the settings in force for `doc` (its option set when one is active)
// to `editor`, installing the NC colouring lexer when the editor has none.
// Returns the document's new IsTextFile: true when word colouring is switched
// off or in text mode (-t). `fileType` is the document's current type.
bool ApplyEditorSettingsTo(QsciScintilla* editor, const settings::RegData& settings,
                           settings::DocumentId doc, bool textMode, int fileType);

// The NC colouring lexer of an editor, or nullptr.
NcLexer* EditorNcLexer(QsciScintilla* editor);

// The document's type changed (file-type list, detection after loading):
// recolours at once. Returns the new IsTextFile (type 1).
bool SetEditorFileType(QsciScintilla* editor, int fileType);

}  // namespace corvelle::ncdoc
