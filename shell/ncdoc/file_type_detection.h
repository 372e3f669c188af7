#pragma once
// Which NC dialect a document holds: from the user's choice for its extension,
// from the -t switch, or guessed from its first lines.
#include <string_view>

#include "shell/settings/option_sets.h"

namespace corvelle::ncdoc {

// Lines looked at by the guess.
inline constexpr int kDetectLineLimit = 500;

// The guess from the text alone: 0 G-code, 1 text, 2 APT / CL,
// 3 conversational. Only the first kDetectLineLimit lines are read, so the
// guess costs the same on a 100 MB program as on a small one. With
// `callIsConversational` a line holding "CALL" counts as conversational too
// (the guess a file preview makes).
int DetectFileContents(std::string_view text, bool callIsConversational = false);

// The type a document takes when it reads its file: 1 in text mode (-t, or a
// file opened as plain text); else the type stored as "FContents" in the
// option set of the document's extension when option sets are on and the
// extension has an active set (and the value is not -1); else the guess from
// the text, or for an empty text 0 (1 for a ".txt" name). `sets` nullptr:
// no option set names a type.
int DetermineFileType(bool textMode, const settings::OptionSets* sets, std::string_view extension,
                      std::string_view text);

// What a document window keeps for a type chosen from the file-type list.
struct FileTypeState {
  int FileType = 0;
  bool IsTextFile = false;  // drawn without NC word colouring
};
FileTypeState FileTypeStateFor(int type);

}  // namespace corvelle::ncdoc
