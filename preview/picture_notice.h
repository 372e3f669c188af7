#pragma once
// The notice a picture carries when it shows less than the whole program.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "preview/preview_path.h"

namespace corvelle::preview {

// The notice laid out for a picture `width` pixels wide: the lines of text,
// broken between words where they can be, and the pixel size of one glyph
// square (1 for small pictures, 2 from kNoticeLargeWidth on).
struct NoticeLayout {
  std::vector<std::string> lines;
  int scale = 1;
};
inline constexpr int kNoticeLargeWidth = 600;
inline constexpr int kNoticeMargin = 2;  // pixels around the text, at scale 1
NoticeLayout LayOutNotice(std::string_view text, int width);

// Pixel rows the notice's band takes at the top of the picture.
int NoticeBandHeight(const NoticeLayout& layout);

// Writes `text` across the top of the picture in `pixels` (height rows of
// BGR pixels, bottom row first, as the BMP file holds them): a band of the
// background colour with the text in `ink` on it, so that the text reads
// over any path.
void StampPictureNotice(std::vector<std::uint8_t>& pixels, int width, int height,
                        std::string_view text, ColourRef background, ColourRef ink);

}  // namespace corvelle::preview
