#pragma once
// The 24-bit BMP file of a picture.
#include <cstdint>
#include <string>

namespace corvelle::preview {

inline constexpr int kBmpFileHeaderBytes = 14;
inline constexpr int kBmpInfoHeaderBytes = 40;
inline constexpr int kBmpPixelOffset = kBmpFileHeaderBytes + kBmpInfoHeaderBytes;
inline constexpr int kBmpBitsPerPixel = 24;

// The info header the picture was drawn with: 24 bits, uncompressed, a
// positive height (the bottom row comes first), every other field 0.
struct BmpInfoHeader {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint32_t imageSize = 0;  // 0: worked out from the size
};

// Bytes of one pixel row: three per pixel, padded to a multiple of 4.
inline constexpr std::int64_t BmpStride(std::int32_t width) {
  return ((static_cast<std::int64_t>(width) * kBmpBitsPerPixel + 31) / 32) * 4;
}
// Bytes of all pixel rows.
std::int64_t BmpPixelBytes(const BmpInfoHeader& info);

inline constexpr int kBmpWritten = 0;
inline constexpr int kBmpNotWritten = -3;

// Writes the file header, the info header and the pixels to `path`. The file
// appears complete or not at all: it is written beside the target under a
// private name and renamed over it. Returns kBmpWritten or kBmpNotWritten.
int WriteBmpFile(const BmpInfoHeader& info, const std::uint8_t* pixels, const std::string& path);

}  // namespace corvelle::preview
