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

// Brings the render thread's context up in the background for a first
// picture of width x height, so that the driver starts while the caller
// reads its program. Does nothing once a context was asked for. The
// driver's start must not be under way when the process ends; while this
// lives, it is not: its destruction waits for the start to finish.
class RenderThreadWarmUp {
 public:
  RenderThreadWarmUp(int width, int height);
  ~RenderThreadWarmUp();
  RenderThreadWarmUp(const RenderThreadWarmUp&) = delete;
  RenderThreadWarmUp& operator=(const RenderThreadWarmUp&) = delete;
};

}  // namespace corvelle::preview
