#pragma once
// The OpenGL entry points the picture uses, fetched from EGL.
#include <EGL/egl.h>
#include <GL/gl.h>
#include <GL/glext.h>

namespace corvelle::preview {

// Every GL entry point comes from EGL: a library loaded into a program that
// has already loaded another GL (the editor's GLX) must not bind its calls to
// that one.
struct GlCalls {
// clang-format off
#define CORVELLE_GL_CALLS(X) \
  X(glClearColor) X(glClear) X(glFlush) X(glFinish) X(glViewport) X(glMatrixMode) \
  X(glLoadMatrixd) X(glPushMatrix) X(glPopMatrix) X(glColor3d) X(glLineWidth) \
  X(glLineStipple) X(glEnable) X(glDisable) X(glBegin) X(glEnd) X(glVertex3d) \
  X(glRasterPos3d) X(glBitmap) X(glPixelStorei) X(glReadPixels) X(glEnableClientState) \
  X(glDisableClientState) X(glVertexPointer) X(glDrawArrays) X(glShadeModel) X(glReadBuffer) \
  X(glGetString)
// clang-format on
#define CORVELLE_GL_MEMBER(name) decltype(&::name) name = nullptr;
  CORVELLE_GL_CALLS(CORVELLE_GL_MEMBER)
#undef CORVELLE_GL_MEMBER
  PFNGLMULTIDRAWARRAYSPROC glMultiDrawArrays = nullptr;

  bool Load() {
#define CORVELLE_GL_LOAD(name)                                          \
  name = reinterpret_cast<decltype(&::name)>(eglGetProcAddress(#name)); \
  if (name == nullptr) return false;
    CORVELLE_GL_CALLS(CORVELLE_GL_LOAD)
#undef CORVELLE_GL_LOAD
    glMultiDrawArrays =
        reinterpret_cast<PFNGLMULTIDRAWARRAYSPROC>(eglGetProcAddress("glMultiDrawArrays"));
    return glMultiDrawArrays != nullptr;
  }
};

}  // namespace corvelle::preview
