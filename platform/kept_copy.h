#pragma once
// The whole new texts saves that were cut short kept beside a file (see
// save_leftovers.h), and what each says about the file now:
//
//   CutShort  the file is as that save left it: the text it held when the
//             save began (the save never reached it), or, written in place,
//             the start of the new text followed by the rest of the old
//             (a save that shortened the program may have written all of
//             the new text and not yet cut off the old one's end). The kept
//             text is the one the user last saved.
//   Older     the file changed after that save: another program wrote it
//             (a CAM post, a DNC receive), or a save under another name.
//             The kept text is older than the file.
//
// A copy the file already holds byte for byte says nothing new (the save
// had finished): it goes, with the old text kept beside it.
#include <QString>
#include <vector>

namespace corvelle::platform {

enum class KeptCopyAge { CutShort, Older };

struct KeptCopy {
  QString path;     // the whole new text
  QString oldPath;  // the old text a save in place kept beside it (empty when none)
  QString forName;  // the name of the file it was saved under
  QString file;     // the file it was found for
  KeptCopyAge age = KeptCopyAge::CutShort;
};

// The kept copies of the file `path` (a symbolic link followed), under any
// of its names, the likeliest last save first. Copies the file already
// holds are removed. Run only while holding the file's SaveLock (no save
// of it is running).
std::vector<KeptCopy> KeptCopiesOf(const QString& path);

// Removes a kept copy and the old text beside it. True when both are gone.
bool RemoveKeptCopy(const KeptCopy& copy);

}  // namespace corvelle::platform
