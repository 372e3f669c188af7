#pragma once
// A replay's frame as drawn up to the end of the chunks it draws whole, kept
// in a texture: late in a long program every frame would draw again the
// millions of segments before its step, while the view stands. A frame of
// the same view, colours and chunks that draws at least as many chunks
// whole starts from the picture kept (a copy of the same pixels) and draws
// only the chunks after it. Legacy GL on the view's context.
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

  // How many chunks, counted from the first, the picture kept holds for a
  // frame of `key`; 0 when none.
  std::size_t Holds(const Key& key) const { return valid_ && key == key_ ? chunks_ : 0; }
  // The segments drawn in the picture kept.
  int Segments() const { return segments_; }
  // Puts the picture kept over the viewport (the context current).
  void Draw() const;
  // Keeps what the viewport shows now: `chunks` chunks whole, of
  // `segments` segments in all (the context current).
  void Keep(const Key& key, std::size_t chunks, int segments);
  // Frees the texture (the context current).
  void DeleteGL();

 private:
  unsigned texture_ = 0;
  Key key_;
  std::size_t chunks_ = 0;
  int segments_ = 0;
  bool valid_ = false;
};

}  // namespace corvelle::backplot
