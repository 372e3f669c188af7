#pragma once
// A replay's frame as drawn up to the end of the chunks it draws whole, kept
// in a texture: late in a long program every frame would draw again the
// millions of segments before its step, while the view stands. A frame of
// the same view, colours and chunks that draws at least as many chunks
// whole starts from the picture kept (a copy of the same pixels) and draws
// only the chunks after it. Two pictures are kept, the one a frame started
// from and the one it made, so that a step back over a chunk's end finds
// the picture before it. Legacy GL on the view's context.
#include <array>
#include <cstddef>
#include <cstdint>

namespace corvelle::backplot {

class ReplayFrameCache {
 public:
  // What the pixels kept depend on, besides the chunks they hold: the
  // view, the viewport, what is drawn before the path, and which chunks.
  struct Key {
    std::array<double, 12> View{};
    std::array<float, 3> Background{};
    std::array<int, 4> Viewport{};
    bool HideAxis = false;
    bool HideRapids = false;
    std::uint64_t Chunks = 0;
    bool operator==(const Key&) const = default;
  };

  // Puts over the viewport the picture kept for `key` that holds the most
  // chunks, counted from the first, up to `most` (the context current).
  // Returns how many it holds, 0 when none serves, and adds its segments to
  // `segments`.
  std::size_t DrawBest(const Key& key, std::size_t most, int& segments);
  // Keeps what the viewport shows now: `chunks` chunks whole, of
  // `segments` segments in all (the context current). The picture the frame
  // started from stays.
  void Keep(const Key& key, std::size_t chunks, int segments);
  // Frees the textures (the context current).
  void DeleteGL();

 private:
  struct Picture {
    unsigned Texture = 0;
    Key For;
    std::size_t Chunks = 0;
    int Segments = 0;
    bool Valid = false;
  };
  // Puts `texture` over the viewport, one texel a pixel.
  static void Draw(unsigned texture);
  std::array<Picture, 2> pictures_;
  // The picture the frame being drawn started from; -1 for none.
  int base_ = -1;
};

}  // namespace corvelle::backplot
