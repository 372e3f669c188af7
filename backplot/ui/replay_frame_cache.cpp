/*
 * The two pictures are used in a fixed order within a frame: DrawBest chooses and draws the
 * picture that serves the key and notes its slot in base_, then Keep copies the finished viewport
 * into the other slot. Because of this order, a picture that has just been drawn from is never
 * overwritten in the same frame. DeleteGL returns both slots to empty.
 */
#include "backplot/ui/replay_frame_cache.h"

#include <GL/gl.h>

namespace corvelle::backplot {

std::size_t ReplayFrameCache::DrawBest(const Key& key, std::size_t most, int& segments) {
  // Cleared on every call, so a frame that finds no picture leaves Keep to choose its slot by
  // scanning, not by a stale index.
  base_ = -1;
  for (int i = 0; i < static_cast<int>(pictures_.size()); ++i) {
    const Picture& p = pictures_[static_cast<std::size_t>(i)];
    // Only a strictly larger count replaces the choice, so on a tie the lower slot wins. For
    // example, with pictures of 3 and 5 chunks and most = 4, slot 0 with 3 chunks is drawn.
    if (p.Valid && p.For == key && p.Chunks <= most &&
        (base_ < 0 || p.Chunks > pictures_[static_cast<std::size_t>(base_)].Chunks))
      base_ = i;
  }
  if (base_ < 0) return 0;
  const Picture& p = pictures_[static_cast<std::size_t>(base_)];
  segments += p.Segments;
  Draw(p.Texture);
  return p.Chunks;
}

void ReplayFrameCache::Keep(const Key& key, std::size_t chunks, int segments) {
  // The other picture than the one the frame started from; without one, a
  // picture that serves no frame of this key, or the one of more chunks.
  std::size_t slot = 0;
  if (base_ >= 0) {
    // There are two slots, so base 0 gives slot 1 and base 1 gives slot 0.
    slot = 1 - static_cast<std::size_t>(base_);
  } else {
    for (std::size_t i = 0; i < pictures_.size(); ++i) {
      const Picture& p = pictures_[i];
      const Picture& q = pictures_[slot];
      const bool serves = p.Valid && p.For == key;
      const bool qServes = q.Valid && q.For == key;
      // Starting from slot 0: if slot 0 serves the key and slot 1 does not, slot 1 is taken. If
      // both serve or neither does, the one holding more chunks is overwritten.
      if ((!serves && qServes) || (serves == qServes && p.Chunks > q.Chunks)) slot = i;
    }
  }
  Picture& p = pictures_[slot];
  // Saving the texture bit restores the caller's texture binding after the copy.
  glPushAttrib(GL_TEXTURE_BIT);
  if (p.Texture == 0) glGenTextures(1, &p.Texture);
  glBindTexture(GL_TEXTURE_2D, p.Texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // The texture is sized to the viewport and filled with its pixels, so Draw can lay it back one
  // texel per pixel.
  glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, key.Viewport[0], key.Viewport[1], key.Viewport[2],
                   key.Viewport[3], 0);
  glPopAttrib();
  p.For = key;
  p.Chunks = chunks;
  p.Segments = segments;
  p.Valid = true;
}

void ReplayFrameCache::Draw(unsigned texture) {
  // One texel a pixel over the whole viewport, as it was read.
  glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT);
  // With stipple, blend, depth and lighting off and GL_REPLACE set, the texels land unchanged over
  // whatever is already drawn.
  glDisable(GL_LINE_STIPPLE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  // With both matrices at identity, the quad from -1 to 1 covers the whole viewport in clip
  // coordinates.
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
  for (Picture& p : pictures_) {
    if (p.Texture != 0) glDeleteTextures(1, &p.Texture);
    // Resetting the slot clears Valid, so DrawBest finds nothing until the next Keep.
    p = Picture();
  }
  base_ = -1;
}

}  // namespace corvelle::backplot
