/*
 * Stamps a text notice into the top of a bottom-up BGR pixel buffer. LayOutNotice picks a glyph
 * scale from the picture width and breaks the text into lines that fit between the margins, and
 * NoticeBandHeight turns that layout into a band height. StampPictureNotice fills the band with
 * the background colour, then draws each set glyph bit as a scale-by-scale square of ink through
 * PictureRows, which flips top-down coordinates into the buffer's row order and drops pixels
 * outside the picture.
 */
#include "preview/picture_notice.h"

#include <algorithm>

#include "preview/bmp_file.h"
#include "preview/notice_font.h"

namespace corvelle::preview {

namespace {

constexpr int kCellColumns = kGlyphColumns + 1;  // one column between glyphs
constexpr int kCellRows = kGlyphRows + 2;        // two rows between lines

// Breaks `text` into lines of at most `columns` characters, between words
// where a word fits on a line, anywhere within a word that does not.
std::vector<std::string> BreakLines(std::string_view text, std::size_t columns) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t space = text.find(' ', at);
    std::string_view word =
        text.substr(at, space == std::string_view::npos ? text.size() - at : space - at);
    // Steps past the space after the word too; a run of spaces yields empty words, which the inner
    // loop passes over.
    at += word.size() + 1;
    while (!word.empty()) {
      const std::size_t needed = line.empty() ? word.size() : line.size() + 1 + word.size();
      if (needed <= columns) {
        if (!line.empty()) line += ' ';
        line += word;
        word = {};
      } else if (!line.empty()) {
        lines.push_back(std::move(line));
        line.clear();
      } else {
        lines.emplace_back(word.substr(0, columns));
        word.remove_prefix(std::min(columns, word.size()));
      }
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

struct Bgr {
  std::uint8_t b, g, r;
};

// ColourRef keeps red in the low byte and blue in bits 16 to 23.
Bgr BgrOf(ColourRef c) {
  return {static_cast<std::uint8_t>((c >> 16) & 0xFF), static_cast<std::uint8_t>((c >> 8) & 0xFF),
          static_cast<std::uint8_t>(c & 0xFF)};
}

class PictureRows {
 public:
  PictureRows(std::vector<std::uint8_t>& pixels, int width, int height)
      : pixels_(pixels), width_(width), height_(height), stride_(BmpStride(width)) {}

  // (x, y) with y counted from the top; outside the picture nothing happens.
  void Set(int x, int y, Bgr colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Rows are stored bottom first, so top-down row y lands in buffer row height - 1 - y.
    const std::size_t row = static_cast<std::size_t>(height_ - 1 - y);
    std::uint8_t* p =
        &pixels_[row * static_cast<std::size_t>(stride_) + 3 * static_cast<std::size_t>(x)];
    p[0] = colour.b;
    p[1] = colour.g;
    p[2] = colour.r;
  }

 private:
  std::vector<std::uint8_t>& pixels_;
  int width_;
  int height_;
  std::int64_t stride_;
};

}  // namespace

NoticeLayout LayOutNotice(std::string_view text, int width) {
  NoticeLayout layout;
  layout.scale = width >= kNoticeLargeWidth ? 2 : 1;
  const int room = width - 2 * kNoticeMargin * layout.scale;
  // At least one column, so that BreakLines still cuts words forward on pictures narrower than
  // their margins.
  const int columns = std::max(1, room / (kCellColumns * layout.scale));
  layout.lines = BreakLines(text, static_cast<std::size_t>(columns));
  return layout;
}

int NoticeBandHeight(const NoticeLayout& layout) {
  if (layout.lines.empty()) return 0;
  // Each line takes kCellRows, less the gap rows after the last line: two lines take kCellRows +
  // kGlyphRows rows, then margins go above and below, all times the scale.
  const int textRows = static_cast<int>(layout.lines.size()) * kCellRows - (kCellRows - kGlyphRows);
  return (textRows + 2 * kNoticeMargin) * layout.scale;
}

void StampPictureNotice(std::vector<std::uint8_t>& pixels, int width, int height,
                        std::string_view text, ColourRef background, ColourRef ink) {
  const NoticeLayout layout = LayOutNotice(text, width);
  PictureRows rows(pixels, width, height);
  const Bgr paper = BgrOf(background);
  const Bgr pen = BgrOf(ink);
  const int band = NoticeBandHeight(layout);
  for (int y = 0; y < band; ++y)
    for (int x = 0; x < width; ++x) rows.Set(x, y, paper);
  const int s = layout.scale;
  for (std::size_t n = 0; n < layout.lines.size(); ++n) {
    const int top = (kNoticeMargin + static_cast<int>(n) * kCellRows) * s;
    int left = kNoticeMargin * s;
    for (const char c : layout.lines[n]) {
      const std::uint8_t* glyph = NoticeGlyph(c);
      for (int gy = 0; gy < kGlyphRows; ++gy)
        for (int gx = 0; gx < kGlyphColumns; ++gx) {
          // A glyph's leftmost column is its highest used bit.
          if (!(glyph[gy] & (1u << (kGlyphColumns - 1 - gx)))) continue;
          for (int dy = 0; dy < s; ++dy)
            for (int dx = 0; dx < s; ++dx) rows.Set(left + gx * s + dx, top + gy * s + dy, pen);
        }
      left += kCellColumns * s;
    }
  }
}

}  // namespace corvelle::preview
