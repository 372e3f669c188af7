#pragma once
// The thread that draws every picture, kept for the life of the library with
// its off-screen context.
#include <functional>

#include "preview/gl_calls.h"

namespace corvelle::preview {

using GlDrawing = std::function<void(const GlCalls&)>;

// Runs `draw` on the library's render thread with the off-screen context
// current and a surface of width x height, and waits for it. The caller's
// thread never has the library's context current, so a GL context the
// caller has current stays so, untouched. An exception thrown by `draw`
// reaches the caller. False (nothing drawn) when no context can be had, and
// in a child process forked after a picture (the driver's threads stayed
// with the parent).
bool DrawOnRenderThread(int width, int height, const GlDrawing& draw);

}  // namespace corvelle::preview
