#pragma once
// Drawing the preview path off-screen and writing it as a BMP file.
#include <cstdint>
#include <string>
#include <vector>

#include "preview/preview_path.h"

namespace corvelle::preview {

// Draws the path into `pixels`: height rows of BGR pixels, bottom row first,
// each padded to 4 bytes. The drawing runs on the library's render thread
// with the context it keeps between pictures, so a GL context current on the
// caller's thread is neither used nor changed. False (pixels untouched) when
// no drawing surface or context can be had. A drawing that state.stopRequested
// ends part-way sets state.stopped and leaves the pixels untouched.
bool DrawPreviewPicture(PreviewState& state, int width, int height,
                        std::vector<std::uint8_t>& pixels);

// Draws the picture and writes it to `name`; a path cut short carries its
// work message across the top of the picture. 0, or -3 when there is no
// surface to draw on, the drawing was stopped (state.stopped; no file is
// written then) or the file cannot be written.
int RenderPathToBmp(PreviewState& state, int width, int height, const std::string& name);

}  // namespace corvelle::preview
