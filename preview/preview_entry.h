#pragma once
// The steps of one picture, shared by the exported function and the tests.
#include <cstdint>
#include <string>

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
void BuildPicturePath(PreviewState& state, const std::string& text, int type);

// One whole picture: checks, read, build passes, render and file. The result
// codes are the exported function's.
int MakePicture(const char* ncFile, const char* bmpFile, int width, int height,
                const std::uint32_t* colours, const double* angles, int type);

}  // namespace corvelle::preview
