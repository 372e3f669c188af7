#pragma once
// Reading the pictures the preview library writes, for the tests.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace corvelle::preview::testing {

// A pixel as the file stores it: blue, green, red.
struct Bgr {
  std::uint8_t b = 0, g = 0, r = 0;
  bool operator==(const Bgr&) const = default;
};

inline constexpr Bgr kWhite{0xFF, 0xFF, 0xFF};
inline constexpr Bgr kBlue{0xFF, 0x00, 0x00};
inline constexpr Bgr kRed{0x00, 0x00, 0xFF};
inline constexpr Bgr kMagenta{0xFF, 0x00, 0xFF};
inline constexpr Bgr kBlack{0x00, 0x00, 0x00};

// Colours as the library takes them (0x00BBGGRR).
inline constexpr std::uint32_t kRefWhite = 0x00FFFFFF;
inline constexpr std::uint32_t kRefBlue = 0x00FF0000;
inline constexpr std::uint32_t kRefMagenta = 0x00FF00FF;
inline constexpr std::uint32_t kRefBlack = 0x00000000;

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Lines joined with CR LF, as programs come from the editor.
inline std::string CrLf(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  int Width() const { return right < left ? 0 : right - left + 1; }
  int Height() const { return bottom < top ? 0 : bottom - top + 1; }
};

class Picture {
 public:
  explicit Picture(const std::string& path) : bytes_(ReadBytes(path)) {
    if (bytes_.size() < 54 || bytes_[0] != 'B' || bytes_[1] != 'M') return;
    std::memcpy(&width_, &bytes_[18], 4);
    std::memcpy(&height_, &bytes_[22], 4);
    stride_ = ((width_ * 24 + 31) / 32) * 4;
    if (bytes_.size() < 54 + static_cast<std::size_t>(stride_) * height_) width_ = height_ = 0;
  }

  bool Valid() const { return width_ > 0 && height_ > 0; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

  // (x, y) with y counted from the top, as the picture is seen.
  Bgr At(int x, int y) const {
    const std::size_t row = static_cast<std::size_t>(height_ - 1 - y);
    const std::uint8_t* p = &bytes_[54 + row * stride_ + 3 * static_cast<std::size_t>(x)];
    return {p[0], p[1], p[2]};
  }

  int Count(Bgr colour) const { return CountIn(colour, 0, 0, width_, height_); }

  // Pixels of `colour` in the rectangle [x0, x1) x [y0, y1), y from the top.
  int CountIn(Bgr colour, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (At(x, y) == colour) ++n;
    return n;
  }

  // The bounding box of the pixels of `colour`.
  Box BoxOf(Bgr colour) const {
    Box box;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (At(x, y) == colour) {
          if (x < box.left) box.left = x;
          if (x > box.right) box.right = x;
          if (y < box.top) box.top = y;
          if (y > box.bottom) box.bottom = y;
        }
    return box;
  }

 private:
  std::vector<std::uint8_t> bytes_;
  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
};

}  // namespace corvelle::preview::testing
