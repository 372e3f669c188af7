/*
 * Makes an off-screen OpenGL context current with a pbuffer of the picture's size, building the
 * surfaceless display, config and context on first use and keeping them between pictures. Begin
 * first tries with what is kept; if that fails, Drop releases everything and Begin rebuilds once
 * from the display up, dropping again on a second failure. TryBegin replaces the surface only when
 * the size changes and loads the GL entry points only once a context is current. End unbinds; Drop
 * resets every field, so the next TryBegin calls Start again.
 */
#include "preview/offscreen_context.h"

#include <EGL/eglext.h>

namespace corvelle::preview {

bool OffscreenContext::Begin(int width, int height) {
  if (TryBegin(width, height)) return true;
  Drop();
  if (TryBegin(width, height)) return true;
  // Nothing half made stays behind for the next picture.
  Drop();
  return false;
}

bool OffscreenContext::TryBegin(int width, int height) {
  if (context_ == EGL_NO_CONTEXT && !Start()) return false;
  // A pbuffer has a fixed size: going from 800 x 600 to 800 x 601 destroys it and makes a new one.
  if (surface_ != EGL_NO_SURFACE && (width != width_ || height != height_)) {
    eglDestroySurface(display_, surface_);
    surface_ = EGL_NO_SURFACE;
  }
  if (surface_ == EGL_NO_SURFACE) {
    const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display_, config_, attributes);
    if (surface_ == EGL_NO_SURFACE) return false;
    width_ = width;
    height_ = height;
  }
  if (eglMakeCurrent(display_, surface_, surface_, context_) != EGL_TRUE) return false;
  // The entry points are fetched only after the context is current, and only once; if any one is
  // missing, End leaves nothing bound.
  if (!loaded_) loaded_ = gl_.Load();
  if (!loaded_) End();
  return loaded_;
}

bool OffscreenContext::Start() {
  display_ = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display_ == EGL_NO_DISPLAY) return false;
  // A display someone else in the process has initialised stays theirs.
  ownsDisplay_ = eglQueryString(display_, EGL_VERSION) == nullptr;
  if (ownsDisplay_ && !eglInitialize(display_, nullptr, nullptr)) {
    ownsDisplay_ = false;
    display_ = EGL_NO_DISPLAY;
    return false;
  }
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_DEPTH_SIZE,
                                     16,
                                     EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_BIT,
                                     EGL_NONE};
  EGLint count = 0;
  // A zero count means no config offers a pbuffer with 8-bit colour, 16-bit depth and desktop
  // OpenGL.
  if (!eglChooseConfig(display_, configAttributes, &config_, 1, &count) || count < 1) return false;
  if (!eglBindAPI(EGL_OPENGL_API)) return false;
  const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                      EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
  context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, contextAttributes);
  return context_ != EGL_NO_CONTEXT;
}

void OffscreenContext::End() {
  if (display_ != EGL_NO_DISPLAY)
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void OffscreenContext::Drop() {
  if (display_ != EGL_NO_DISPLAY) {
    End();
    if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
    if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
    if (ownsDisplay_) eglTerminate(display_);
  }
  // Releases this thread's EGL state even when no display was ever made.
  eglReleaseThread();
  display_ = EGL_NO_DISPLAY;
  config_ = nullptr;
  context_ = EGL_NO_CONTEXT;
  surface_ = EGL_NO_SURFACE;
  width_ = height_ = 0;
  ownsDisplay_ = false;
  loaded_ = false;
}

}  // namespace corvelle::preview
