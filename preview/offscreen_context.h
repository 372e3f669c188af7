#pragma once
// The off-screen OpenGL context of the pictures, kept from one picture to
// the next: bringing up a display and a context costs far more than drawing
// a picture of a small program.
#include <EGL/egl.h>

#include "preview/gl_calls.h"

namespace corvelle::preview {

// An EGL display on Mesa's surfaceless platform with a compatibility context
// and a pbuffer surface of the picture's size. Used from one thread only.
class OffscreenContext {
 public:
  OffscreenContext() = default;
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  // Makes the context current on the calling thread with a surface of width
  // x height, made anew when the size changed. What fails is let go and
  // built once more from the display up: someone else in the process may
  // have ended the display. False when there is no surface or context.
  bool Begin(int width, int height);
  // Leaves no context current: between pictures nothing is bound, so a
  // process that ends meanwhile finds nothing in use.
  void End();
  const GlCalls& Gl() const { return gl_; }

 private:
  bool TryBegin(int width, int height);
  bool Start();
  void Drop();

  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLConfig config_ = nullptr;
  EGLContext context_ = EGL_NO_CONTEXT;
  EGLSurface surface_ = EGL_NO_SURFACE;
  int width_ = 0;
  int height_ = 0;
  bool ownsDisplay_ = false;
  bool loaded_ = false;  // gl_ holds the entry points
  GlCalls gl_;
};

}  // namespace corvelle::preview
