#pragma once
// The steps of one picture, shared by the exported function and the tests.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "preview/preview_path.h"

namespace corvelle::preview {

// The BMP name written when the caller gives none: the program's file name
// with ".bmp" in place of its extension, in `tempFolder`.
std::string DefaultBmpName(const std::string& ncFile, const std::string& tempFolder);

// The user's temporary folder: $TMPDIR when set, else /tmp.
std::string TemporaryFolder();

// The build passes of one picture: the first counts feed moves only; when
// they count no point (rapids only) a second counts every move; a program
// without a Y word on a move is a turning program and is built again for the
// lathe view (counting every move when the second pass was needed).
void BuildPicturePath(PreviewState& state, std::string_view text, int type);

// One whole picture: checks, read, build passes, render and file. The result
// codes are the exported function's. A program the file no longer held
// whole while it was read (another program rewrote it) gives
// FASKEL_NO_NC_FILE and no picture. `notice`, when given, receives what the
// picture says about a path cut short ("" for the whole program); the passes
// keep at most `workBytes` of points. `stopRequested`, when given, is asked
// now and then during the passes and the drawing: true ends the picture
// there, with FASKEL_STOPPED and no file written.
int MakePicture(const char* ncFile, const char* bmpFile, int width, int height,
                const std::uint32_t* colours, const double* angles, int type,
                std::string* notice = nullptr, std::size_t workBytes = kWorkBudgetBytes,
                std::function<bool()> stopRequested = {});

}  // namespace corvelle::preview
