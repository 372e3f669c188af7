#include "backplot/ui/replay_frame_cache.h"

#include <GL/gl.h>

namespace corvelle::backplot {

void ReplayFrameCache::Keep(const Key& key, std::size_t chunks, int segments) {
  glPushAttrib(GL_TEXTURE_BIT);
  if (texture_ == 0) glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, key.Viewport[0], key.Viewport[1], key.Viewport[2],
                   key.Viewport[3], 0);
  glPopAttrib();
  key_ = key;
  chunks_ = chunks;
  segments_ = segments;
  valid_ = true;
}

void ReplayFrameCache::Draw() const {
  if (!valid_) return;
  // One texel a pixel over the whole viewport, as it was read.
  glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT);
  glDisable(GL_LINE_STIPPLE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glColor4f(1, 1, 1, 1);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(-1, -1);
  glTexCoord2f(1, 0);
  glVertex2f(1, -1);
  glTexCoord2f(1, 1);
  glVertex2f(1, 1);
  glTexCoord2f(0, 1);
  glVertex2f(-1, 1);
  glEnd();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopAttrib();
}

void ReplayFrameCache::DeleteGL() {
  if (texture_ != 0) glDeleteTextures(1, &texture_);
  texture_ = 0;
  valid_ = false;
}

}  // namespace corvelle::backplot
